/*
 * Draws a tool button in its chosen or plain look, repainting only when the choice changes, and
 * creates such buttons.
 */
#include "editor/editors/map/tool_button.h"

#include "gui/core/display.h"

namespace tarn {

bool ToolButton::Paint() {
    if (!chosen_) return Button::Paint();
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, 1)) return false;
    // With kMarkHeight 3 and a button height of 30, the bar fills rows 24 to 26.
    FillRect(3, Height - 3 - kMarkHeight, Width - 6, kMarkHeight, ConvertColour(kMarkColour));
    // Without a font there is no text to draw, which does not count as a failure.
    if (!Font) return true;
    return DrawText(Text.c_str(), TextLength, 1, 1, Width - 1, Height - 1 - kMarkHeight, Alignment);
}

void ToolButton::SetChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    Invalidate();
}

ToolButton* CreateToolButton(Control* parent, int x, int y, int width, int height) {
    return BuildControl<ToolButton>(
        [&](ToolButton* button) { return button->Create(parent, x, y, width, height); });
}

}  // namespace tarn
