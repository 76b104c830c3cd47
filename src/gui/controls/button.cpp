/*
 * Draws a push button in its parent's pixels and turns a mouse press or the space key into a
 * repaint or a click. No pressed state is stored: Paint works it out afresh from the focus and the
 * display's mouse buttons.
 */
#include "gui/controls/button.h"

#include "gui/core/display.h"

namespace tarn {

Button::Button() {
    Alignment = kAlignCentre;
}

bool Button::Create(Control* parent, int x, int y, int width, int height) {
    return CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker);
}

bool Button::Paint() {
    if (!PaintBackground()) return false;
    const bool focused = HasFocus();
    const bool pressed = focused && (GetDisplay().MouseButtons & platform::kButtonStateLeft);
    if (!DrawFrame(0, 0, Width, Height, pressed ? 1 : focused ? 5 : 2)) return false;
    if (!Font) return true;
    // The box starts 2 further in but ends at the same far edges, so a centred caption shifts by
    // about 1.
    if (pressed) return DrawText(Text.c_str(), TextLength, 2, 2, Width - 2, Height - 2, Alignment);
    return DrawText(Text.c_str(), TextLength, 0, 0, Width, Height, Alignment);
}

void Button::OnMouseDown(const MouseEvent&) {
    Invalidate();
}

void Button::OnChar(const KeyEvent& character) {
    if (character.Key == ' ') Click();
}

Button* CreateButton(Control* parent, int x, int y, int width, int height) {
    return BuildControl<Button>(
        [&](Button* button) { return button->Create(parent, x, y, width, height); });
}

}  // namespace tarn
