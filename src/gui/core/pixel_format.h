// The device pixel format, detected once from the back buffer's description.
#pragma once

#include <cstdint>

#include "platform/window/platform_window.h"

namespace tarn {

struct PixelFormat {
    uint8_t BlueMask = 0;  // masks shifted down to bit 0, low byte kept
    uint8_t GreenMask = 0;
    uint8_t RedMask = 0;
    uint8_t BlueShift = 0;  // trailing zero bits of each mask (at most 32)
    uint8_t GreenShift = 0;
    uint8_t RedShift = 0;
    int32_t BitDepth = 0;  // 8 (or less), 15, 16, 24, 32; 0 for anything else
};

// Fills format from the description. Fails only for a format that is neither
// a palette nor an RGB format (BitDepth is then 0).
bool DetectPixelFormat(const platform::BackBufferFormat& description, PixelFormat& format);

// Bytes per pixel of a toolkit depth (8: 1, 15/16: 2, 24: 3, 32: 4; else 0).
int BytesPerPixel(int bitDepth);

}  // namespace tarn
