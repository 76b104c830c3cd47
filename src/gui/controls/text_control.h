#pragma once

#include <string>

#include "gui/controls/control.h"

namespace tarn {

// Base of the controls that show a text of their own.
class TextControl : public Control {
public:
    void SetTextColour(uint32_t pixel) override;
    // Replaces the text by a copy; null gives the empty text.
    virtual void SetText(const char* text);
    void SetText(const std::string& text) { SetText(text.c_str()); }
    void SetAlignment(int alignment);

    int32_t Alignment = kAlignLeft;
    int32_t TextLength = 0;
    int32_t Limit = 0;
    std::string Text;
};

}  // namespace tarn
