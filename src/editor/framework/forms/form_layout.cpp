/*
 * Holds the shared geometry and construction helpers for editor windows: centred forms, placement
 * beside a control, captioned buttons and the Ok/Cancel row. The creating helpers report failure
 * by null or false, and CreateOkCancelRow leaves the form itself to its caller.
 */
#include "editor/framework/forms/form_layout.h"

#include <algorithm>

#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"

namespace tarn {

Form* CreateCentredForm(int width, int height, const std::string& caption) {
    Screen* screen = GetScreen();
    if (screen == nullptr) return nullptr;
    // On a screen 600 high, a form 580 high would start at 10; with a menu bar ending at 20 it
    // starts at 20 instead.
    const int y = std::max((screen->Height - height) / 2, MenuBarBottom(*screen));
    Form* form = CreateForm(screen, (screen->Width - width) / 2, y, width, height);
    if (form == nullptr) return nullptr;
    form->SetTitle(caption.c_str());
    return form;
}

int MenuBarBottom(const Screen& screen) {
    int bottom = 0;
    for (const auto& child : screen.Children()) {
        if (child->TypeId() == kTypeMenuBar && child->Visible)
            bottom = std::max(bottom, child->Y + child->Height);
    }
    return bottom;
}

WindowPlace PlaceNextTo(int askerX, int askerY, int, int askerHeight, int width, int height,
                        int screenWidth, int screenHeight) {
    WindowPlace place;
    // The inner max keeps the upper bound from falling below 0, which std::clamp needs; a window
    // wider than the screen starts at 0.
    place.X = std::clamp(askerX, 0, std::max(0, screenWidth - width));
    const int below = askerY + askerHeight;
    // For an asker at 500, 24 high, and a window 200 high on a screen of 600, below is 524 and the
    // window would end at 724, so it goes above, at 300.
    if (below + height <= screenHeight) {
        place.Y = std::max(0, below);
    } else if (askerY - height >= 0) {
        place.Y = askerY - height;
    } else {
        // With room on neither side, the window is pushed up from below until it fits, and may
        // cover the asker.
        place.Y = std::clamp(below, 0, std::max(0, screenHeight - height));
    }
    return place;
}

Button* CreateCaptionedButton(Control* parent, int x, int y, int width, int height,
                              const char* caption, ControlHandler onClick) {
    Button* button = CreateButton(parent, x, y, width, height);
    if (button == nullptr) return nullptr;
    button->SetText(caption);
    button->ClickHandler = std::move(onClick);
    return button;
}

// The handlers keep their own copies of ok and cancel, as they run after this returns. The keys
// are installed only once both buttons exist; on failure an Ok button may already be on the form.
bool CreateOkCancelRow(Form& form, const std::function<void()>& ok,
                       const std::function<void()>& cancel) {
    constexpr int kButtonWidth = 80;
    constexpr int kButtonHeight = 24;
    const int y = form.Height - 34;
    if (CreateCaptionedButton(&form, form.Width - 180, y, kButtonWidth, kButtonHeight, "Ok",
                              [ok](Control*) { ok(); }) == nullptr ||
        CreateCaptionedButton(&form, form.Width - 90, y, kButtonWidth, kButtonHeight, "Cancel",
                              [cancel](Control*) { cancel(); }) == nullptr) {
        return false;
    }
    InstallDialogKeys(form, ok, cancel);
    return true;
}

std::string EditorCaption(const std::string& kind, const std::string& name) {
    return "Editing " + kind + " Resource \"" + name + "\"";
}

}  // namespace tarn
