// Window messages as the toolkit's window procedure sees them. The numbering is
// the classic one, so application hooks can use the same numbers (the server
// link's socket notices arrive as kMessageUser + 1 = 1025).
#pragma once

#include <cstdint>

namespace tarn::platform {

enum : uint32_t {
    kMessageDestroy = 0x0002,
    kMessagePaint = 0x000F,  // the window's pixels were lost: show the frame again
    kMessageClose = 0x0010,
    kMessageQuit = 0x0012,
    kMessageActivateApp = 0x001C,
    kMessageSetCursor = 0x0020,
    kMessageKeyDown = 0x0100,
    kMessageKeyUp = 0x0101,
    kMessageChar = 0x0102,
    kMessageTimer = 0x0113,
    kMessageMouseMove = 0x0200,
    kMessageLeftDown = 0x0201,
    kMessageLeftUp = 0x0202,
    kMessageLeftDoubleClick = 0x0203,
    kMessageRightDown = 0x0204,
    kMessageRightUp = 0x0205,
    kMessageMiddleDown = 0x0207,
    kMessageMiddleUp = 0x0208,
    // Param1: the button state in the low 16 bits, the notches turned in the
    // high 16 (signed; positive away from the user); Param2: the position.
    kMessageMouseWheel = 0x020A,
    kMessageUser = 0x0400,
};

// Bits of the button-state word: the first parameter of every mouse message,
// and the second of key and character messages (their modifier bits only), so
// that each message says what was held when it was made, however long it
// waits in the queue.
enum : uint32_t {
    kButtonStateLeft = 0x0001,
    kButtonStateRight = 0x0002,
    kButtonStateShift = 0x0004,
    kButtonStateCtrl = 0x0008,
    kButtonStateMiddle = 0x0010,
    kButtonStateAlt = 0x0020,
};
inline constexpr uint32_t kModifierStateMask =
    kButtonStateShift | kButtonStateCtrl | kButtonStateAlt;

// Virtual-key numbers carried by key messages. Letters and digits are their
// upper-case character codes ('A'..'Z', '0'..'9').
enum : uint32_t {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyCtrl = 17,
    kKeyAlt = 18,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyF1 = 112,
};

struct WindowMessage {
    uint32_t Message = 0;
    uint32_t Param1 = 0;  // button state, key, character, timer id, activation flag
    // Pointer position (x in the low, y in the high 16 bits); for key and
    // character messages the modifier keys held (button-state bits).
    int32_t Param2 = 0;
};

// Packs a frame position into a second parameter (both halves signed 16-bit).
inline int32_t PackPoint(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
// Packs a wheel message's first parameter.
inline uint32_t PackWheel(int notches, uint32_t buttonState) {
    return (buttonState & 0xFFFFu) | ((static_cast<uint32_t>(notches) & 0xFFFFu) << 16);
}
inline int WheelNotches(uint32_t param) {
    return static_cast<int16_t>((param >> 16) & 0xFFFFu);
}
inline int PointX(int32_t param) {
    return static_cast<int16_t>(static_cast<uint32_t>(param) & 0xFFFFu);
}
inline int PointY(int32_t param) {
    return static_cast<int16_t>((static_cast<uint32_t>(param) >> 16) & 0xFFFFu);
}

}  // namespace tarn::platform
