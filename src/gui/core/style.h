// Style: the defaults that new surfaces and controls take. Start-up sets the
// values below (colours converted to device pixels); the application may then
// put its own fonts and background images in.
#pragma once

#include <cstdint>

namespace tarn {

class Font;
class Surface;

struct Style {
    Font* DefaultFont = nullptr;
    Surface* ControlBackground = nullptr;
    uint32_t ControlFillColour = 0;      // 0x00C0C0C0
    uint32_t TextColour = 0;             // 0x00000000
    uint32_t TextBackColour = 0;         // 0x007F7F7F
    Font* TitleFont = nullptr;           // none: DefaultFont
    uint32_t TitleTextColour = 0;        // 0x00FFFFFF
    uint32_t TitleFillColour = 0;        // 0x00C00000
    Surface* TitleBackground = nullptr;  // none: ControlBackground
    uint32_t FormFillColour = 0;         // 0x00C0C0C0
    Surface* FormBackground = nullptr;   // none: ControlBackground
    Font* EditFont = nullptr;            // none: DefaultFont
    uint32_t EditTextColour = 0;         // 0x00000000
    uint32_t EditSelectionColour = 0;    // 0x007F0000
    uint32_t EditFillColour = 0;         // 0x00FFFFFF
};

// The one process-wide record.
Style& GetStyle();
// The start-up values (needs the pixel format: colours are converted).
void SetStyleDefaults();
// Fonts and images none, colours 0 (shut-down).
void ResetStyle();

}  // namespace tarn
