/*
 * Keeps one process-wide Style, created on first use, which start-up fills and shut-down clears.
 */
#include "gui/core/style.h"

#include "gui/core/display.h"

namespace tarn {

Style& GetStyle() {
    static Style style;
    return style;
}

void SetStyleDefaults() {
    Style& s = GetStyle();
    // Starting from a fresh Style clears the title, form and edit fonts and the backgrounds, which
    // are not assigned below.
    s = Style{};
    s.DefaultFont = GetDisplay().SystemFont;
    s.ControlFillColour = ConvertColour(0x00C0C0C0);
    s.TextColour = ConvertColour(0x00000000);
    s.TextBackColour = ConvertColour(0x007F7F7F);
    s.TitleTextColour = ConvertColour(0x00FFFFFF);
    s.TitleFillColour = ConvertColour(0x00C00000);
    s.FormFillColour = ConvertColour(0x00C0C0C0);
    s.EditTextColour = ConvertColour(0x00000000);
    s.EditSelectionColour = ConvertColour(0x007F0000);
    s.EditFillColour = ConvertColour(0x00FFFFFF);
}

void ResetStyle() {
    GetStyle() = Style{};
}

}  // namespace tarn
