/*
 * Turns the back buffer's channel masks into shifts and low-aligned masks, then derives the depth
 * from them and the bit count. Depths of 8 or less leave the masks and shifts at zero.
 */
#include "gui/core/pixel_format.h"

namespace tarn {

namespace {

// Mask 0xF800 gives shift 11 and low byte 0x1F; an empty mask stops at 32 with byte 0.
void ShiftDown(uint32_t mask, uint8_t& shiftedLowByte, uint8_t& shift) {
    uint32_t count = 0;
    while (count < 32 && (mask & 1u) == 0) {
        mask >>= 1;
        ++count;
    }
    shiftedLowByte = static_cast<uint8_t>(mask & 0xFFu);
    shift = static_cast<uint8_t>(count);
}

}  // namespace

bool DetectPixelFormat(const platform::BackBufferFormat& description, PixelFormat& format) {
    format = PixelFormat{};
    if (description.BitCount <= 8) {
        format.BitDepth = static_cast<int32_t>(description.BitCount);
        return true;
    }
    ShiftDown(description.RedMask, format.RedMask, format.RedShift);
    ShiftDown(description.GreenMask, format.GreenMask, format.GreenShift);
    ShiftDown(description.BlueMask, format.BlueMask, format.BlueShift);
    // Masks and shifts are already filled by now, even on failure.
    if (!description.Rgb) {
        format.BitDepth = 0;
        return false;
    }
    switch (description.BitCount) {
        case 16:
            // Five bits per channel sum to 31 * 3 = 93, meaning 15; 5-6-5 sums to 125, meaning 16.
            format.BitDepth = (format.RedMask + format.GreenMask + format.BlueMask == 93) ? 15 : 16;
            break;
        case 24:
        case 32:
            format.BitDepth = static_cast<int32_t>(description.BitCount);
            break;
        default:
            format.BitDepth = 0;  // start-up refuses it
            break;
    }
    return true;
}

int BytesPerPixel(int bitDepth) {
    switch (bitDepth) {
        case 8:
            return 1;
        case 15:
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return 4;
        default:
            return 0;
    }
}

}  // namespace tarn
