#include "gui/core/font.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/core/display.h"
#include "gui/core/surface.h"

namespace tarn {

namespace {

void FreeGlyphs(Font& font) {
    for (Surface*& glyph : font.Glyphs) {
        if (glyph != nullptr) glyph->Free();
        glyph = nullptr;
    }
    if (font.Strip != nullptr) font.Strip->Free();
    font.Strip = nullptr;
}

// Renders the 96 characters into a new strip with one glyph sub-surface each.
bool BuildGlyphs(Font& font, const PlatformFont& platformFont, int fontStyle, uint32_t colour) {
    auto rasteriser = GlyphRasteriser::Open(platformFont);
    if (!rasteriser) return false;
    std::array<RenderedGlyph, 128> glyphs;
    int widthSum = 0;
    int height = 0;
    font.CharSpacing = 0;  // FreeType faces have no extra character spacing
    for (int c = 32; c <= 127; ++c) {
        glyphs[c] = rasteriser->Render(c);
        widthSum += glyphs[c].Width;
        height = std::max(height, glyphs[c].Height);
    }
    if (widthSum == 0 || height == 0) return false;
    FreeGlyphs(font);
    font.Height = height;
    font.Strip = CreateSurface(widthSum, height);
    if (font.Strip == nullptr) return false;
    const uint32_t ink = ConvertColour(fontStyle == 1 ? 0x00FFFFFFu : colour);
    font.Strip->FillRect(0, 0, widthSum, height, ConvertColour(0));
    int x = 0;
    for (int c = 32; c <= 127; ++c) {
        const RenderedGlyph& g = glyphs[c];
        for (int gy = 0; gy < g.Height; ++gy)
            for (int gx = 0; gx < g.Width; ++gx)
                if (g.Ink[static_cast<size_t>(gy) * g.Width + gx] != 0)
                    font.Strip->FillRect(x + gx, gy, 1, 1, ink);
        font.Glyphs[c] = CreateSubSurface(font.Strip, x, 0, g.Width, g.Height);
        if (font.Glyphs[c] == nullptr) {
            FreeGlyphs(font);
            return false;
        }
        x += g.Width;
    }
    font.FontStyle = fontStyle;
    return true;
}

}  // namespace

int Font::MeasureText(const char* text) const {
    if (text == nullptr) return 0;
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        int c = static_cast<unsigned char>(*p);
        if (Glyph(c) != nullptr) width += Glyphs[c]->Width + CharSpacing;
    }
    return width;
}

int Font::CharWidth(int c) const {
    Surface* glyph = Glyph(c);
    return glyph != nullptr ? glyph->Width : 0;
}

Surface* Font::Glyph(int c) const {
    if (c < 32 || c > 127) return nullptr;
    return Glyphs[c];
}

Font* CreateFontFromHandle(const PlatformFont& platformFont, int fontStyle, uint32_t colour) {
    Display& display = GetDisplay();
    if (!display.Initialised) return nullptr;
    auto font = std::make_unique<Font>();
    if (!BuildGlyphs(*font, platformFont, fontStyle, colour)) return nullptr;
    display.Fonts.push_back(std::move(font));
    return display.Fonts.back().get();
}

Font* CreateFontByName(const std::string& faceName, int pointSize, const FontOptions& options) {
    PlatformFont description;
    description.FaceName = faceName.substr(0, 31);
    // Character height -(points * 96 / 72), rounded to the nearest integer.
    description.Height =
        -static_cast<int>(std::lround(pointSize * static_cast<double>(kPixelsPerInch) / 72.0));
    description.Bold = options.Bold;
    description.Italic = options.Italic;
    description.Underline = options.Underline;
    return CreateFontFromHandle(description, options.Style, options.Colour);
}

// --- text on surfaces ---

int Surface::DrawChar(int c, int x, int y) {
    tarn::Font* font = Font;
    if (font == nullptr) return x;
    Surface* glyph = font->Glyph(c);
    if (glyph == nullptr) return x;
    if (TransparentText == 0) FillRect(x, y, glyph->Width, glyph->Height, TextBackColour);
    if (font->FontStyle == 0)
        BlitKeyed(glyph, x, y, 0, 0, glyph->Width, glyph->Height);
    else if (font->FontStyle == 1)
        BlitStencil(glyph, x, y, 0, 0, glyph->Width, glyph->Height, TextColour);
    return x + glyph->Width + font->CharSpacing;
}

bool Surface::DrawChars(const char* text, int length, int x, int y) {
    if (Font == nullptr) return false;
    if (text == nullptr) return true;
    for (int i = 0; i < length && text[i] != '\0'; ++i)
        x = DrawChar(static_cast<unsigned char>(text[i]), x, y);
    return true;
}

bool Surface::DrawText(const char* text, int length, int x, int y, int width, int height,
                       int alignment) {
    if (Font == nullptr) return false;
    if (text == nullptr) text = "";
    const int32_t saved[4] = {ClipX, ClipY, ClipWidth, ClipHeight};
    // Narrow the clip to its intersection with the box.
    int64_t left = std::max<int64_t>(ClipX, x), top = std::max<int64_t>(ClipY, y);
    int64_t right =
        std::min<int64_t>(static_cast<int64_t>(ClipX) + ClipWidth, static_cast<int64_t>(x) + width);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(ClipY) + ClipHeight,
                                       static_cast<int64_t>(y) + height);
    ClipX = static_cast<int32_t>(left);
    ClipY = static_cast<int32_t>(top);
    ClipWidth = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
    ClipHeight = static_cast<int32_t>(std::max<int64_t>(bottom - top, 0));

    // Positions in 64 bits: a box of any size cannot overflow them.
    auto floorHalf = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    int64_t left64 = x;
    if (alignment == 1)
        left64 = static_cast<int64_t>(x) + width - Font->MeasureText(text);
    else if (alignment == 2)
        left64 = x + floorHalf(static_cast<int64_t>(width) - Font->MeasureText(text));
    const int64_t top64 = y + floorHalf(static_cast<int64_t>(height) - Font->Height);
    int start = static_cast<int>(std::clamp<int64_t>(left64, INT32_MIN / 2, INT32_MAX / 2));
    const int textY = static_cast<int>(std::clamp<int64_t>(top64, INT32_MIN / 2, INT32_MAX / 2));
    for (int i = 0; i < length && text[i] != '\0'; ++i)
        start = DrawChar(static_cast<unsigned char>(text[i]), start, textY);
    ClipX = saved[0];
    ClipY = saved[1];
    ClipWidth = saved[2];
    ClipHeight = saved[3];
    return true;
}

}  // namespace tarn
