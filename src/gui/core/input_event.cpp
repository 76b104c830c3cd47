/*
 * Builds the toolkit's input events by unpacking a message's button-state word into separate
 * flags. The result depends on the arguments alone, never on the live keyboard or mouse.
 */
#include "gui/core/input_event.h"

#include "platform/window/window_message.h"

namespace tarn {

namespace {

// A template because KeyEvent and MouseEvent share these three field names but no base type.
template <typename Event>
void SetModifiers(Event& event, uint32_t buttonState) {
    event.Shift = (buttonState & platform::kButtonStateShift) != 0;
    event.Ctrl = (buttonState & platform::kButtonStateCtrl) != 0;
    event.Alt = (buttonState & platform::kButtonStateAlt) != 0;
}

}  // namespace

KeyEvent KeyEventOf(int key, uint32_t buttonState) {
    KeyEvent event;
    event.Key = key;
    SetModifiers(event, buttonState);
    return event;
}

// Notches stays 0; a wheel event needs it set afterwards.
MouseEvent MouseEventOf(int button, int x, int y, uint32_t buttonState) {
    MouseEvent event;
    event.Button = button;
    event.X = x;
    event.Y = y;
    SetModifiers(event, buttonState);
    event.LeftHeld = (buttonState & platform::kButtonStateLeft) != 0;
    event.RightHeld = (buttonState & platform::kButtonStateRight) != 0;
    event.MiddleHeld = (buttonState & platform::kButtonStateMiddle) != 0;
    return event;
}

}  // namespace tarn
