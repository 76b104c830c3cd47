#pragma once

#include <functional>
#include <string>

namespace tarn {

class Form;
class Panel;
class ResourceEditor;
class Surface;

// Where the previewed sprite stands and what it does, one step per paint.
// The sheet's top row holds four direction blocks of 150 pixels (0 walking
// up, 1 down, 2 left, 3 right); inside a block walking frame 0 is at +0,
// frame 1 at +50 and the standing frame at +100, each 50 by 50.
struct SpriteWalk {
    using Random = std::function<unsigned()>;
    static constexpr int kFrameSize = 50;
    static constexpr int kBlockWidth = 150;
    static constexpr int kStandingOffset = 100;
    static constexpr int kLastPosition = 249;  // a sprite at or past it turns
    // Steps a sprite stands still once it stops: the stopping step and three more.
    static constexpr int kPauseSteps = 4;

    int X = 124;
    int Y = 124;
    int Direction = 1;
    int Frame = 0;
    int Pause = 0;

    // Advances one step with numbers from random and gives the left edge of
    // the frame to draw in the sheet's top row.
    int Step(const Random& random);

private:
    void Walk(const Random& random);
};

// The modal form that shows a sprite walking about a 300 by 300 panel, one
// step each time the panel is painted, with a 50 ms timer that repaints it.
// "Close" stops the timer and destroys the form. One at a time.
class SpritePreview {
public:
    using SheetSource = std::function<Surface*()>;

    // Shows the preview captioned with name and returns at once. The sheet is
    // asked for at each paint (none: the panel stays empty). False when a
    // preview is shown already or the form cannot be made.
    static bool Show(const std::string& name, SheetSource sheet);
    static bool IsShown();
    // The preview's form and panel while it is shown, else none.
    static Form* PreviewForm();
    static Panel* PreviewPanel();
    // Where the sprite of the shown preview stands (a default walk when none).
    static SpriteWalk CurrentWalk();
    // The random numbers of the previews shown from now on; none restores the
    // default uniform source.
    static void UseRandomSource(SpriteWalk::Random random);
};

// "View" beside a sprite field: says so when name is no image resource or
// the image holds no picture, else shows the preview of its picture.
void PreviewSprite(ResourceEditor& editor, const std::string& name);

}  // namespace tarn
