/*
 * Maps a colour depth to the bit count and channel masks that describe its back buffer.
 */
#include "platform/window/platform_window.h"

namespace tarn::platform {

BackBufferFormat StandardBackBufferFormat(int depth) {
    BackBufferFormat format;
    switch (depth) {
        case 8:
            format = {8, 0, 0, 0, true};
            break;
        case 15:
            // Depth 15 also fills 16 bits per pixel; only the masks, with five green bits instead
            // of six, distinguish it from depth 16.
            format = {16, 0x7C00, 0x03E0, 0x001F, true};
            break;
        case 16:
            format = {16, 0xF800, 0x07E0, 0x001F, true};
            break;
        case 24:
            format = {24, 0xFF0000, 0x00FF00, 0x0000FF, true};
            break;
        default:
            format = {32, 0xFF0000, 0x00FF00, 0x0000FF, true};
            break;
    }
    return format;
}

}  // namespace tarn::platform
