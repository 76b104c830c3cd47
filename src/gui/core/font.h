// Font: the 96 printable characters 32..127 of a platform font rendered side by
// side into one strip surface, each character a sub-surface (glyph) of it.
// FontStyle 0 glyphs carry their colour and are drawn colour-keyed; FontStyle
// 1 glyphs are white and drawn as stencils in the surface's TextColour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/core/glyph_rasteriser.h"

namespace tarn {

class Surface;

class Font {
public:
    Font() = default;
    virtual ~Font() = default;
    virtual int TypeId() const { return 24; }

    // Sum of glyph width + CharSpacing over the NUL-terminated text; characters
    // without a glyph count 0.
    int MeasureText(const char* text) const;
    // Glyph width without spacing; 0 without a glyph.
    int CharWidth(int c) const;
    // The glyph of a character, none outside 32..127.
    Surface* Glyph(int c) const;

    uint32_t Tag = 0;
    int32_t Height = 0;
    int32_t CharSpacing = 0;
    int32_t FontStyle = 0;
    Surface* Strip = nullptr;
    std::array<Surface*, 128> Glyphs{};  // indexed by character code, 32..127 used
};

// The look of a font made by name.
struct FontOptions {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Style = 1;        // the Font's FontStyle
    uint32_t Colour = 0;  // 0x00BBGGRR, used by style 0
};

// Appended to the display's font list; none while not initialised or when the
// face cannot be rendered.
Font* CreateFontByName(const std::string& faceName, int pointSize, const FontOptions& options = {});
Font* CreateFontFromHandle(const PlatformFont& platformFont, int fontStyle, uint32_t colour);

}  // namespace tarn
