#pragma once

#include "gui/controls/control.h"

namespace tarn {

// A plain container or drawing area.
class Panel : public Control {};

// shareParentSurface: draw into the parent's pixels (the usual case) rather
// than into pixels of its own.
Panel* CreatePanel(Control* parent, int x, int y, int width, int height, bool shareParentSurface);

}  // namespace tarn
