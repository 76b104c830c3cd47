/*
 * Draws framed text inset by 3 pixels on each side, so a label 100 wide leaves 94 for the text,
 * and clears Clickable so that routing passes it over for presses.
 */
#include "gui/controls/label.h"

namespace tarn {

Label::Label() {
    Clickable = false;
}

bool Label::Create(Control* parent, int x, int y, int width, int height) {
    return CreateBase(parent, x, y, width, height, false, 0);
}

bool Label::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, 4)) return false;
    if (!Font) return true;
    return DrawText(Text.c_str(), TextLength, 3, 3, Width - 6, Height - 6, Alignment);
}

Label* CreateLabel(Control* parent, int x, int y, int width, int height) {
    return BuildControl<Label>(
        [&](Label* label) { return label->Create(parent, x, y, width, height); });
}

}  // namespace tarn
