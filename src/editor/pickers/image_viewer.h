#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class Form;
class HScrollBar;
class Surface;
class VScrollBar;

// The viewer's form for a picture of a size: the picture is shown at (5, 30),
// with scroll bars where it does not fit the screen.
struct ImageViewerLayout {
    static constexpr int kMaxWidth = 780;
    static constexpr int kMaxHeight = 550;
    static constexpr int kPictureX = 5;
    static constexpr int kPictureY = 30;
    static constexpr int kBarThickness = 16;

    int Width = 0;
    int Height = 0;
    bool HorizontalBar = false;
    bool VerticalBar = false;
    // The part of the picture shown (also the length of the bar beside it).
    int ShownWidth = 0;
    int ShownHeight = 0;
    // Scroll ranges: 0 to the picture's size less the part shown.
    int HorizontalMax = 0;
    int VerticalMax = 0;

    static ImageViewerLayout For(int pictureWidth, int pictureHeight);
};

// A modal form that shows a picture, scrolled where it is larger than the
// screen allows, and in pick mode returns the picture point pressed. One at a
// time: a second request while one is shown does nothing.
class ImageViewer {
public:
    // Asked at each paint (the picture may be reloaded or deleted meanwhile;
    // none leaves the area empty). Its size when shown fixes the layout.
    using PictureSource = std::function<Surface*()>;

    // Build the viewer and return at once: with "Ok", or in pick mode with
    // "Cancel" and presses on the picture. None when a viewer is shown
    // already, there is no picture, or the form cannot be made.
    static std::shared_ptr<ImageViewer> ViewImage(PictureSource picture,
                                                  const std::string& caption);
    static std::shared_ptr<ImageViewer> PickImagePoint(PictureSource picture,
                                                       const std::string& caption);
    static bool AnyShown();

    ImageViewer(const ImageViewer&) = delete;
    ImageViewer& operator=(const ImageViewer&) = delete;

    bool Shown() const { return form_.Alive(); }
    // Runs frames while the viewer is shown and the application runs.
    void Wait() const;
    bool Picked() const { return picked_; }
    int PickedX() const { return pickedX_; }
    int PickedY() const { return pickedY_; }

    const ImageViewerLayout& Layout() const { return layout_; }
    Form* ViewerForm() const { return form_.Get(); }
    HScrollBar* HorizontalBar() const { return horizontal_.Get(); }
    VScrollBar* VerticalBar() const { return vertical_.Get(); }

private:
    ImageViewer(PictureSource picture, const ImageViewerLayout& layout, bool pickMode)
        : picture_(std::move(picture)), layout_(layout), pickMode_(pickMode) {}
    static std::shared_ptr<ImageViewer> Open(PictureSource picture, const std::string& caption,
                                             bool pickMode);
    bool Build(const std::shared_ptr<ImageViewer>& self, const std::string& caption);
    void Paint(Control* form);
    void Press(int x, int y);
    void Close();
    int HorizontalScroll() const;
    int VerticalScroll() const;

    PictureSource picture_;
    ImageViewerLayout layout_;
    bool pickMode_;
    ControlRef<Form> form_;
    ControlRef<HScrollBar> horizontal_;
    ControlRef<VScrollBar> vertical_;
    bool picked_ = false;
    int pickedX_ = 0;
    int pickedY_ = 0;
};

}  // namespace tarn
