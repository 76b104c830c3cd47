// The input events the toolkit routes. Each is a value made from one window
// message, so a handler reads the modifier keys and the buttons as they were
// when that message was made, however long it waited in the queue; the
// platform's "held now" state has moved on by then.
#pragma once

#include <cstdint>

namespace tarn {

// Mouse buttons as routed: 0 left, 1 right, 2 middle.
enum MouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };

// A key pressed or released, or a character typed.
struct KeyEvent {
    // The virtual key (key down and key up) or the character.
    int Key = 0;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// A press, release, move or wheel turn of the mouse.
struct MouseEvent {
    // The button pressed or released; kMouseLeft for moves and the wheel.
    int Button = kMouseLeft;
    // Local to the control the event is delivered to (screen pixels at the
    // top of the routing).
    int X = 0;
    int Y = 0;
    // The wheel: notches turned, positive away from the user.
    int Notches = 0;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    // The buttons held once this event happened (a release no longer holds
    // its own button).
    bool LeftHeld = false;
    bool RightHeld = false;
    bool MiddleHeld = false;

    // The same event at another position (made local to a child).
    MouseEvent At(int x, int y) const {
        MouseEvent moved = *this;
        moved.X = x;
        moved.Y = y;
        return moved;
    }
};

// The events of the platform's button-state word (the first parameter of a
// mouse message, the second of a key or character message).
KeyEvent KeyEventOf(int key, uint32_t buttonState);
MouseEvent MouseEventOf(int button, int x, int y, uint32_t buttonState);

}  // namespace tarn
