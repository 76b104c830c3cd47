#pragma once

#include <string>

#include "gui/controls/control.h"

namespace tarn {

class Button;
class Form;

// A form of the given size and caption centred on the screen; none when it
// cannot be made (or there is no screen).
Form* CreateCentredForm(int width, int height, const std::string& caption);

// A button with a caption and a click handler; none when it cannot be made.
Button* CreateCaptionedButton(Control* parent, int x, int y, int width, int height,
                              const char* caption, ControlHandler onClick);

}  // namespace tarn
