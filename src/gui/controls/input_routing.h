#pragma once

#include "gui/core/input_event.h"

namespace tarn {

class Control;

// Entry points of the input routing, called by the frame's window procedure.

// Every event's position is local to the control it is given with (the
// Screen's are screen pixels) unless said otherwise; routing hands each
// control the event made local to it, with the keys and buttons unchanged.

// A press at the event's position: delivered to the topmost enabled, visible,
// clickable control under the point. Returns whether the press was consumed.
bool RouteMouseDown(Control* control, const MouseEvent& press);
// A release at the event's position in screen pixels, on the focused control;
// a left press and release on the same control with the release inside it is
// a click.
void MouseUp(Control* control, const MouseEvent& release);
// A move; while the event holds the left button the control itself gets it
// (capture).
void RouteMouseMove(Control* control, const MouseEvent& move);
void DoubleClick(Control* control);
// The wheel (the event's Notches): offered to the topmost control under the
// point, then to each ancestor, until a MouseWheelHandler takes it.
void RouteMouseWheel(Control* control, const MouseEvent& wheel);

// Keys and characters for the focused control; Tab moves the focus first.
void RouteKeyDown(const KeyEvent& key);
void RouteKeyUp(const KeyEvent& key);
void RouteCharacter(const KeyEvent& character);

}  // namespace tarn
