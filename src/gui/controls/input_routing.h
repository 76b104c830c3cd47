#pragma once

#include <cstdint>

namespace tarn {

class Control;

// Entry points of the input routing, called by the frame's window procedure.

// A press at (x, y) local to `control` (the Screen at the top): delivered to
// the topmost enabled, visible, clickable control under the point. Returns
// whether the press was consumed.
bool RouteMouseDown(Control* control, int button, int x, int y);
// A release at screen (x, y), on the focused control; a left press and
// release on the same control with the release inside it is a click.
void MouseUp(Control* control, int button, int screenX, int screenY);
// A move at (x, y) local to `control`; while the left button is held the
// control itself gets it (capture).
void RouteMouseMove(Control* control, int x, int y);
void DoubleClick(Control* control);
// The wheel at (x, y) local to `control`: offered to the topmost control under
// the point, then to each ancestor, until a MouseWheelHandler takes it.
void RouteMouseWheel(Control* control, int notches, int x, int y);

// Keys and characters for the focused control; Tab moves the focus first.
void RouteKeyDown(uint32_t virtualKey);
void RouteKeyUp(uint32_t virtualKey);
void RouteCharacter(uint32_t character);

}  // namespace tarn
