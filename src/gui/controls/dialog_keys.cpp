/*
 * Wraps a form's key handler in one that turns Enter and Escape into the dialog's accept and
 * cancel calls.
 */
#include "gui/controls/dialog_keys.h"

#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "platform/window/window_message.h"

namespace tarn {

void InstallDialogKeys(Form& form, std::function<void()> accept, std::function<void()> cancel) {
    // Copied before the field is overwritten, so the new handler calls the old one and not itself.
    KeyHandler inner = form.KeyDownHandler;
    form.KeyDownHandler = [inner, accept = std::move(accept), cancel = std::move(cancel)](
                              Control* control, const KeyEvent& key) {
        if (inner && inner(control, key)) return true;
        if (key.Key == platform::kKeyEscape && cancel) {
            cancel();
            return true;
        }
        if (key.Key == platform::kKeyEnter && accept) {
            const Control* focus = GetFocus();
            // Returning false leaves the key untaken, so it goes on to the text area.
            if (focus != nullptr && focus->TypeId() == kTypeTextArea) return false;
            accept();
            return true;
        }
        return false;
    };
}

}  // namespace tarn
