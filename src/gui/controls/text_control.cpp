/*
 * Setters that change the state first and call Invalidate last; SetText also keeps TextLength
 * equal to the size of Text.
 */
#include "gui/controls/text_control.h"

#include <cstring>

namespace tarn {

void TextControl::SetTextColour(uint32_t pixel) {
    Control::SetTextColour(pixel);
    Invalidate();
}

void TextControl::SetText(const char* text) {
    Text = text ? text : "";
    TextLength = static_cast<int32_t>(Text.size());
    Invalidate();
}

void TextControl::SetAlignment(int alignment) {
    Alignment = alignment;
    Invalidate();
}

}  // namespace tarn
