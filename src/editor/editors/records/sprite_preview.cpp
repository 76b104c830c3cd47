/*
 * Shows a sprite walking at random about a small modal window, one preview at a time.
 * PreviewSprite checks the image and hands Show a function that finds the sheet. Each paint of the
 * panel takes one step of the walk and draws the frame that Step chose, while a timer keeps asking
 * for repaints. The handlers and the timer share one PreviewState and keep it alive; the file
 * itself holds only a weak pointer to it.
 */
#include "editor/editors/records/sprite_preview.h"

#include <memory>
#include <random>

#include "database/designer_dialogue.h"
#include "database/records/media_resource.h"
#include "database/records/resource_type.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/resource_editor.h"
#include "gui/controls/button.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/core/image_surface.h"
#include "gui/core/timer.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

// Advances the walk by one step and returns the left edge of the frame to draw. Outside a pause,
// one draw in 25 turns the sprite on the spot, one starts a pause and the other 23 walk.
int SpriteWalk::Step(const Random& random) {
    bool standing = false;
    if (Pause > 0) {
        standing = true;
        --Pause;
    } else {
        const unsigned r = random() % 25;
        if (r == 0) {
            Direction = static_cast<int>(random() % 4);
        } else if (r == 1) {
            // This step is the first of the paused ones.
            Pause = kPauseSteps - 1;
            standing = true;
        } else {
            Walk(random);
        }
    }
    // Each direction has its own block of the sheet, holding the walking frames and the standing
    // one.
    return Direction * kBlockWidth + (standing ? kStandingOffset : Frame * kFrameSize);
}

// Directions 0 and 1 move up and down, 2 and 3 left and right, two pixels a step. The frame flips
// at multiples of 16: walking right from X 16 it flips, then again at 32, eight steps later.
void SpriteWalk::Walk(const Random& random) {
    const bool vertical = Direction == 0 || Direction == 1;
    if ((vertical ? Y : X) % 16 == 0) Frame ^= 1;
    int& position = vertical ? Y : X;
    const bool backwards = Direction == 0 || Direction == 2;
    const bool atEdge = backwards ? position <= 0 : position >= kLastPosition;
    // At the edge the step goes into a new direction instead of a move. The draw may give the same
    // direction again, and then the next walking step draws once more.
    if (atEdge) {
        Direction = static_cast<int>(random() % 4);
    } else {
        position += backwards ? -2 : 2;
    }
}

namespace {

constexpr int kFormWidth = 310;
constexpr int kFormHeight = 370;
constexpr int kPanelSide = 300;
constexpr unsigned kRepaintMs = 50;

struct PreviewState {
    SpriteWalk Walk;
    SpritePreview::SheetSource Sheet;
    SpriteWalk::Random Random;
    Timer* Repaint = nullptr;
    ControlRef<Form> TheForm;
    ControlRef<Panel> ThePanel;
};

// Weak, so that this does not keep a closed preview's state alive.
std::weak_ptr<PreviewState>& Shown() {
    static std::weak_ptr<PreviewState> shown;
    return shown;
}

SpriteWalk::Random& TestRandom() {
    static SpriteWalk::Random random;
    return random;
}

// The engine is held by a shared pointer, so copies of the function continue one sequence instead
// of each repeating it.
SpriteWalk::Random DefaultRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<unsigned>((*engine)()); };
}

// The state can outlast its form until the timer's next tick, so the form is checked as well.
std::shared_ptr<PreviewState> ShownState() {
    std::shared_ptr<PreviewState> state = Shown().lock();
    return state && state->TheForm ? state : nullptr;
}

}  // namespace

bool SpritePreview::IsShown() {
    return ShownState() != nullptr;
}

Form* SpritePreview::PreviewForm() {
    auto state = ShownState();
    return state ? state->TheForm.Get() : nullptr;
}

Panel* SpritePreview::PreviewPanel() {
    auto state = ShownState();
    return state ? state->ThePanel.Get() : nullptr;
}

SpriteWalk SpritePreview::CurrentWalk() {
    auto state = ShownState();
    return state ? state->Walk : SpriteWalk{};
}

// Takes effect at the next Show; a preview already open keeps its own source. An empty function
// brings back the default.
void SpritePreview::UseRandomSource(SpriteWalk::Random random) {
    TestRandom() = std::move(random);
}

bool SpritePreview::Show(const std::string& name, SheetSource sheet) {
    if (IsShown()) return false;
    Form* form = CreateCentredForm(kFormWidth, kFormHeight, "Previewing Sprite \"" + name + "\"");
    if (form == nullptr) return false;
    auto state = std::make_shared<PreviewState>();
    state->Sheet = std::move(sheet);
    state->Random = TestRandom() ? TestRandom() : DefaultRandom();
    Panel* panel =
        CreatePanel(form, (kFormWidth - kPanelSide) / 2, 30, kPanelSide, kPanelSide, true);
    auto closePreview = [state] {
        DestroyTimer(state->Repaint);
        // Cleared so that the state does not keep the address of a destroyed timer.
        state->Repaint = nullptr;
        if (Form* shown = state->TheForm.Get()) shown->Destroy();
    };
    Button* close =
        panel ? CreateCaptionedButton(form, (kFormWidth - 100) / 2, kFormHeight - 32, 100, 25,
                                      "Close", [closePreview](Control*) { closePreview(); })
              : nullptr;
    // The state has no form yet, so the form is destroyed directly.
    if (close == nullptr) {
        form->Destroy();
        return false;
    }
    state->TheForm = form;
    state->ThePanel = panel;
    panel->PaintHandler = [state](Control* control) {
        // Stepped before the sheet is looked up, so the walk goes on even while there is no
        // picture.
        const int sourceX = state->Walk.Step(state->Random);
        if (Surface* picture = state->Sheet ? state->Sheet() : nullptr)
            control->Blit(picture, state->Walk.X, state->Walk.Y, sourceX, 0, SpriteWalk::kFrameSize,
                          SpriteWalk::kFrameSize);
        control->Invalidate();
    };
    // The timer outlives a form destroyed some other way only until its next tick.
    state->Repaint = CreateTimer(kRepaintMs, [state](Timer* timer) {
        if (Form* shown = state->TheForm.Get()) {
            shown->Invalidate();
        } else {
            state->Repaint = nullptr;
            DestroyTimer(timer);
        }
    });
    // Both key actions do the same as the Close button.
    InstallDialogKeys(*form, closePreview, closePreview);
    form->SetModal(true);
    form->BringToFront();
    // Published last, so IsShown answers true only for a finished preview.
    Shown() = state;
    return true;
}

void PreviewSprite(ResourceEditor& editor, const std::string& name) {
    // Tested before the image, so no message appears while a preview is open.
    if (SpritePreview::IsShown()) return;
    EditorContext& context = editor.Context();
    const ImageResource* image = context.Find<ImageResource>(name, ResourceType::Image);
    std::string problem;
    if (image == nullptr) {
        problem = "\"" + name + "\" is not a valid image resource!";
    } else if (LoadedImageSurface(image->Media()) == nullptr) {
        problem = "\"" + name + "\" must point to a valid bitmap!";
    }
    if (!problem.empty()) {
        EditorWait guard(editor);
        context.Dialogue().ShowMessage(problem);
        return;  // nothing of the editor is touched after the message
    }
    // Looked up at each paint: the image may be reloaded or deleted meanwhile.
    EditorContext* lookup = &context;
    // The name is captured by value, because the function is called long after this one has
    // returned.
    SpritePreview::Show(name, [lookup, name]() -> Surface* {
        const ImageResource* sheet = lookup->Find<ImageResource>(name, ResourceType::Image);
        return sheet ? LoadedImageSurface(sheet->Media()) : nullptr;
    });
}

}  // namespace tarn
