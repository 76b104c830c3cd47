#pragma once

#include <functional>
#include <string>

#include "gui/controls/control.h"

namespace tarn {

class Button;
class Form;

class Screen;

// A form of the given size and caption centred on the screen, but never over
// the menu bar (whose titles must stay within reach); none when it cannot be
// made (or there is no screen).
Form* CreateCentredForm(int width, int height, const std::string& caption);

// The first row of the screen below its shown menu bar (0 without one).
int MenuBarBottom(const Screen& screen);

// Where a window of width by height goes next to the control that asked for
// it (its screen box at askerX, askerY, askerWidth by askerHeight): below it,
// or above it when there is no room below, and always wholly on a screen of
// screenWidth by screenHeight.
struct WindowPlace {
    int X = 0;
    int Y = 0;
};
WindowPlace PlaceNextTo(int askerX, int askerY, int askerWidth, int askerHeight, int width,
                        int height, int screenWidth, int screenHeight);

// A button with a caption and a click handler; none when it cannot be made.
Button* CreateCaptionedButton(Control* parent, int x, int y, int width, int height,
                              const char* caption, ControlHandler onClick);

// The "Ok" and "Cancel" buttons of a dialog in its bottom right corner, with
// Enter and Escape doing the same; false when a button cannot be made.
bool CreateOkCancelRow(Form& form, const std::function<void()>& ok,
                       const std::function<void()>& cancel);

// The caption of a resource's editor: Editing <kind> Resource "<name>".
std::string EditorCaption(const std::string& kind, const std::string& name);

}  // namespace tarn
