/*
 * Makes the root control a view of the whole back buffer, clipped to its full size.
 */
#include "gui/controls/screen.h"

namespace tarn {

bool Screen::Create(Surface& backBuffer) {
    Flags = 0;
    if (!CreateAsSubSurface(&backBuffer, 0, 0, backBuffer.Width, backBuffer.Height)) return false;
    X = 0;
    Y = 0;
    SetClip(0, 0, Width, Height);
    return true;
}

}  // namespace tarn
