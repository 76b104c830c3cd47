/*
 * Turns a font description into a sized FreeType face and renders its characters into cells of one
 * byte per pixel. Open does the setup in order: both libraries, a font file from fontconfig, the
 * face and its size, then the cell, baseline and underline positions that Render reads. The face
 * has one owner at a time; a move hands it on and the last holder closes it. Render loads into the
 * face's single glyph slot, so although it is const, two calls at once on one rasteriser would
 * overwrite each other's glyph.
 */
#include "gui/core/glyph_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "gui/core/font_libraries.h"

namespace tarn {

namespace {

// FreeType, once FontLibrariesOpen has found it: no face exists before that.
const FreeTypeLibrary& FreeType() {
    return *FreeTypeLibrary::Load();
}

// Both libraries open; when one is not, why is told once and no font opens.
bool FontLibrariesOpen() {
    if (FreeTypeLibrary::Load() != nullptr && FontconfigLibrary::Load() != nullptr) return true;
    static std::once_flag told;
    std::call_once(told, [] {
        // FreeType is asked first, as in the test above, so when both are missing only its error
        // is printed.
        const std::string& why = FreeTypeLibrary::Load() == nullptr
                                     ? FreeTypeLibrary::LoadError()
                                     : FontconfigLibrary::LoadError();
        std::fprintf(stderr, "%s\n", why.c_str());
    });
    return false;
}

// One FreeType library for the process (faces are opened and closed per font).
FT_Library Library() {
    // Made on first use and kept for the rest of the process. A failed start is kept too, as null,
    // and then every later Open gives none.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FreeType().FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

// The file and face index fontconfig picks for a description.
bool MatchFace(const PlatformFont& font, std::string& file, int& index) {
    // Dereferenced unchecked: Open calls FontLibrariesOpen before it gets here.
    const FontconfigLibrary& fc = *FontconfigLibrary::Load();
    FcPattern* pattern = fc.FcPatternCreate();
    if (pattern == nullptr) return false;
    fc.FcPatternAddString(pattern, FC_FAMILY,
                          reinterpret_cast<const FcChar8*>(font.FaceName.c_str()));
    fc.FcPatternAddInteger(pattern, FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.FcPatternAddInteger(pattern, FC_SLANT, font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: the first applies the configured aliases,
    // the second fills in whatever the pattern still leaves open.
    fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FcFontMatch(nullptr, pattern, &result);
    fc.FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* path = nullptr;
    bool ok = fc.FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
    // The path belongs to the match, so it is copied out before the match is destroyed.
    if (ok) file = reinterpret_cast<const char*>(path);
    // Stays 0, the first face of the file, when the match carries no index.
    index = 0;
    fc.FcPatternGetInteger(match, FC_INDEX, 0, &index);
    fc.FcPatternDestroy(match);
    return ok;
}

}  // namespace

PlatformFont StockFixedFont() {
    // DejaVu Sans Mono at 13 pixels has an 8-pixel advance; the cell is 8 x 16.
    return PlatformFont{"DejaVu Sans Mono", -13, false, false, false, 8, 16};
}

std::optional<GlyphRasteriser> GlyphRasteriser::Open(const PlatformFont& font) {
    if (!FontLibrariesOpen()) return std::nullopt;
    FT_Library library = Library();
    if (library == nullptr || font.Height == 0) return std::nullopt;
    std::string file;
    int index = 0;
    if (!MatchFace(font, file, index)) return std::nullopt;
    FT_Face face = nullptr;
    if (FreeType().FT_New_Face(library, file.c_str(), index, &face) != 0) return std::nullopt;

    // A negative height is the character size itself: -13 gives 13 pixels.
    int pixelSize = std::abs(font.Height);
    // For example, height 16 with 2048 units per em, ascender 1900 and descender -500 gives 16 *
    // 2048 / 2400 = 13.65, so 14 pixels.
    if (font.Height > 0 && face->units_per_EM > 0 && face->ascender - face->descender > 0) {
        // A positive height is the cell: ascent plus descent.
        pixelSize =
            static_cast<int>(std::lround(static_cast<double>(font.Height) * face->units_per_EM /
                                         (face->ascender - face->descender)));
    }
    if (pixelSize <= 0 ||
        FreeType().FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        // No rasteriser owns the face yet, so it has to be closed by hand here. Once face_ is set
        // below, the destructor does it.
        FreeType().FT_Done_Face(face);
        return std::nullopt;
    }
    GlyphRasteriser rasteriser;
    rasteriser.face_ = face;
    rasteriser.font_ = font;
    // Metrics are in 64ths of a pixel. The descender is negative and the shift rounds down, so
    // -200 becomes -4 and the descent 4 pixels.
    int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    rasteriser.cellHeight_ = ascent + descent;
    rasteriser.ascent_ = ascent;
    // Centres the font's own height in the fixed cell by moving the baseline: ascent 12 and
    // descent 3 in a cell of 20 give 12 + 5 / 2 = 14. An odd spare pixel goes below.
    if (font.FixedCellHeight > 0) {
        rasteriser.cellHeight_ = font.FixedCellHeight;
        rasteriser.ascent_ = ascent + (font.FixedCellHeight - (ascent + descent)) / 2;
    }
    long underline = FreeType().FT_MulFix(face->underline_position, face->size->metrics.y_scale);
    long thickness = FreeType().FT_MulFix(face->underline_thickness, face->size->metrics.y_scale);
    // The underline position is negative below the baseline while rows count downwards, hence the
    // subtraction: -96 shifts to -2, and with the baseline at 12 the line starts at row 14. The
    // thickness is rounded but at least 1, so a small font keeps its underline.
    rasteriser.underlineY_ = rasteriser.ascent_ - static_cast<int>(underline >> 6);
    rasteriser.underlineThickness_ = std::max(1, static_cast<int>((thickness + 32) >> 6));
    return rasteriser;
}

// face_ starts null from its initialiser, so the assignment finds no face to close.
GlyphRasteriser::GlyphRasteriser(GlyphRasteriser&& other) noexcept {
    *this = std::move(other);
}

GlyphRasteriser& GlyphRasteriser::operator=(GlyphRasteriser&& other) noexcept {
    if (this != &other) {
        // The face held so far is closed before it is replaced, and the other side is left with
        // null, so no face is closed twice.
        if (face_ != nullptr) FreeType().FT_Done_Face(static_cast<FT_Face>(face_));
        face_ = std::exchange(other.face_, nullptr);
        font_ = other.font_;
        cellHeight_ = other.cellHeight_;
        ascent_ = other.ascent_;
        underlineY_ = other.underlineY_;
        underlineThickness_ = other.underlineThickness_;
    }
    return *this;
}

GlyphRasteriser::~GlyphRasteriser() {
    if (face_ != nullptr) FreeType().FT_Done_Face(static_cast<FT_Face>(face_));
}

RenderedGlyph GlyphRasteriser::Render(int character) const {
    RenderedGlyph glyph;
    // A refused character, like one that fails to load, gives an empty glyph: width 0, height 0
    // and no ink.
    if (character < 32 || character > 127 || face_ == nullptr) return glyph;
    auto face = static_cast<FT_Face>(face_);
    // Hinted monochrome: no grey edge pixels.
    if (FreeType().FT_Load_Char(face, static_cast<FT_ULong>(character),
                                FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 64ths of a pixel and rounded to nearest: 500 gives (500 + 32) >> 6 = 8.
    glyph.Width = font_.FixedCellWidth > 0 ? font_.FixedCellWidth
                                           : static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.Height = cellHeight_;
    if (glyph.Width <= 0) {
        glyph.Width = 0;
        return glyph;
    }
    glyph.Ink.assign(static_cast<size_t>(glyph.Width) * glyph.Height, 0);
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = slot->bitmap_left;
    // bitmap_top counts rows up from the baseline: with the baseline at 12 and a top of 9, the
    // first bitmap row lands on cell row 3.
    const int top = ascent_ - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= glyph.Height) continue;
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            int x = left + static_cast<int>(column);
            // Ink may reach outside the cell, as with a slanted letter or a small fixed cell. It
            // is cut off here, since the index below would otherwise hit a neighbouring row or
            // leave the buffer.
            if (x < 0 || x >= glyph.Width) continue;
            // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10 is
            // bit 5 of byte 1.
            bool inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? ((line[column / 8] >> (7 - column % 8)) & 1) != 0
                             : line[column] >= 128;
            if (inked) glyph.Ink[static_cast<size_t>(y) * glyph.Width + x] = 1;
        }
    }
    // Runs the full cell width, not just under the ink, so a space is underlined too.
    if (font_.Underline) {
        for (int t = 0; t < underlineThickness_; ++t) {
            int y = underlineY_ + t;
            if (y < 0 || y >= glyph.Height) continue;
            for (int x = 0; x < glyph.Width; ++x)
                glyph.Ink[static_cast<size_t>(y) * glyph.Width + x] = 1;
        }
    }
    return glyph;
}

}  // namespace tarn
