// The platform font layer: faces found through fontconfig and rendered by
// FreeType as hinted monochrome bitmaps (a stencil glyph must have no grey edge).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// A platform font description, the counterpart of a font handle.
struct PlatformFont {
    std::string FaceName;  // fontconfig family ("Arial" resolves to a metric-compatible face)
    int Height = 0;        // < 0: character height in pixels; > 0: cell height in pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int FixedCellWidth = 0;   // > 0: every character gets a cell of this width
    int FixedCellHeight = 0;  // > 0: and this height (the stock fixed font)
};

// The system fixed font: the fontconfig monospace face (DejaVu Sans Mono) in
// classic 8 x 16 terminal cells.
PlatformFont StockFixedFont();

// Vertical pixels per inch used for point sizes.
constexpr int kPixelsPerInch = 96;

// One rendered character: its cell (Width x Height) and a bitmap of the cell,
// one byte per pixel, 1 where the character is inked.
struct RenderedGlyph {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Ink;
};

// Renders characters 32..127 of a platform font. Empty when the face cannot
// be found or opened.
class GlyphRasteriser {
public:
    static std::optional<GlyphRasteriser> Open(const PlatformFont& font);

    int CellHeight() const { return cellHeight_; }
    // The character's cell and its ink; character codes outside 32..127 give a
    // cell of width 0.
    RenderedGlyph Render(int character) const;

    GlyphRasteriser(GlyphRasteriser&&) noexcept;
    GlyphRasteriser& operator=(GlyphRasteriser&&) noexcept;
    ~GlyphRasteriser();

private:
    GlyphRasteriser() = default;
    void* face_ = nullptr;  // FT_Face
    PlatformFont font_;
    int cellHeight_ = 0;
    int ascent_ = 0;
    int underlineY_ = 0;
    int underlineThickness_ = 1;
};

}  // namespace tarn
