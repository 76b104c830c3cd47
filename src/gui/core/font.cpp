#include "gui/core/font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/core/display.h"
#include "gui/core/pixel_loops.h"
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

namespace {

// Where the glyphs of one string land, worked out once for the string rather
// than once per glyph: the root surface that holds the pixels, this surface's
// position in it and the intersection of the clip rectangles of every level,
// in root coordinates (each level's clip cuts what reaches its parent).
struct TextTarget {
    Surface* Root = nullptr;
    int64_t OffsetX = 0, OffsetY = 0;
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TextTarget MakeTextTarget(Surface& surface) {
    TextTarget t;
    t.Left = surface.ClipX;
    t.Top = surface.ClipY;
    t.Right = t.Left + surface.ClipWidth;
    t.Bottom = t.Top + surface.ClipHeight;
    Surface* level = &surface;
    while (level->ParentSurface != nullptr) {
        t.OffsetX += level->X;
        t.OffsetY += level->Y;
        level = level->ParentSurface;
        t.Left = std::max(t.Left, static_cast<int64_t>(level->ClipX) - t.OffsetX);
        t.Top = std::max(t.Top, static_cast<int64_t>(level->ClipY) - t.OffsetY);
        t.Right =
            std::min(t.Right, static_cast<int64_t>(level->ClipX) + level->ClipWidth - t.OffsetX);
        t.Bottom =
            std::min(t.Bottom, static_cast<int64_t>(level->ClipY) + level->ClipHeight - t.OffsetY);
    }
    t.Root = level;
    return t;
}

// A rectangle at (x, y) of this surface cut to the target's clip; false when
// nothing of it is left. sx, sy: how much was cut on the left and top.
bool ClipToTarget(const TextTarget& t, int64_t x, int64_t y, int64_t& w, int64_t& h, int64_t& sx,
                  int64_t& sy) {
    sx = std::max<int64_t>(0, t.Left - x);
    sy = std::max<int64_t>(0, t.Top - y);
    w = std::min(x + w, t.Right) - (x + sx);
    h = std::min(y + h, t.Bottom) - (y + sy);
    return w > 0 && h > 0;
}

uint8_t* RootPixel(Surface* root, int64_t x, int64_t y) {
    return root->Pixels() + y * root->Pitch() + x * BytesPerPixel(root->BitDepth());
}

// One glyph (it exists) of a string whose surfaces were checked for loss
// already: the glyph's rows go straight to the pixel loops when the glyph lies
// in its strip as the font builds it; any other glyph takes the general blits.
// Returns the x after the character.
int DrawGlyph(Surface& surface, const TextTarget& target, int c, int x, int y) {
    Font* font = surface.Font;
    Surface* glyph = font->Glyph(c);
    const int advance = glyph->Width + font->CharSpacing;
    Surface* root = target.Root;
    const Surface* strip = glyph->ParentSurface;
    const bool lean = root->Pixels() != nullptr && strip != nullptr &&
                      strip->ParentSurface == nullptr && strip->Pixels() != nullptr &&
                      strip->BitDepth() == root->BitDepth() && glyph->X >= 0 && glyph->Y >= 0;
    if (!lean) {
        if (surface.TransparentText == 0)
            surface.FillRect(x, y, glyph->Width, glyph->Height, surface.TextBackColour);
        if (font->FontStyle == 0)
            surface.BlitKeyed(glyph, x, y, 0, 0, glyph->Width, glyph->Height);
        else if (font->FontStyle == 1)
            surface.BlitStencil(glyph, x, y, 0, 0, glyph->Width, glyph->Height, surface.TextColour);
        return x + advance;
    }
    const int64_t dx = target.OffsetX + x, dy = target.OffsetY + y;
    int64_t sx = 0, sy = 0;
    if (surface.TransparentText == 0) {
        int64_t w = glyph->Width, h = glyph->Height;
        if (ClipToTarget(target, x, y, w, h, sx, sy))
            pixel_loops::Fill(root->BitDepth(), RootPixel(root, dx + sx, dy + sy), root->Pitch(),
                              static_cast<int>(w), static_cast<int>(h), surface.TextBackColour);
    }
    if (font->FontStyle != 0 && font->FontStyle != 1) return x + advance;
    // The glyph's cell inside its strip, then the part the clip leaves.
    int64_t w = std::min<int64_t>(glyph->Width, static_cast<int64_t>(strip->Width) - glyph->X);
    int64_t h = std::min<int64_t>(glyph->Height, static_cast<int64_t>(strip->Height) - glyph->Y);
    if (w <= 0 || h <= 0 || !ClipToTarget(target, x, y, w, h, sx, sy)) return x + advance;
    uint8_t* d = RootPixel(root, dx + sx, dy + sy);
    const uint8_t* s = strip->Pixels() + (glyph->Y + sy) * strip->Pitch() +
                       (glyph->X + sx) * BytesPerPixel(strip->BitDepth());
    if (font->FontStyle == 0)
        pixel_loops::CopyKeyed(root->BitDepth(), d, root->Pitch(), s, strip->Pitch(),
                               static_cast<int>(w), static_cast<int>(h), strip->ColourKey);
    else
        pixel_loops::Stencil(root->BitDepth(), d, root->Pitch(), s, strip->Pitch(),
                             static_cast<int>(w), static_cast<int>(h), surface.TextColour);
    return x + advance;
}

// Whether the glyphs of the font can go straight from its strip: the strip
// holds pixels of the root's depth, and the text is not drawn onto the strip
// itself. Each glyph must lie in the strip as the font builds it.
bool StripUsable(const Font& font, const TextTarget& target) {
    const Surface* strip = font.Strip;
    const Surface* root = target.Root;
    return root->Pixels() != nullptr && strip != nullptr && strip != root &&
           strip->ParentSurface == nullptr && strip->Pixels() != nullptr &&
           strip->BitDepth() == root->BitDepth();
}

// The cells of one string, kept between strings so that drawing allocates
// nothing once they have grown (the toolkit draws on one thread).
std::vector<pixel_loops::TextCell>& CellBuffer() {
    static std::vector<pixel_loops::TextCell> cells;
    return cells;
}

// The first `length` characters of a string from x, with one set-up for the
// whole string: every glyph's cell and box is clipped and placed here, then
// the pixel loop draws them all in order. Returns the x after the last
// character.
int DrawRun(Surface& surface, const TextTarget& target, const char* text, int length, int x, int y,
            bool drawable) {
    const Font* font = surface.Font;
    if (!drawable) {
        for (int i = 0; i < length && text[i] != '\0'; ++i) {
            const Surface* glyph = font->Glyph(static_cast<unsigned char>(text[i]));
            if (glyph != nullptr) x += glyph->Width + font->CharSpacing;
        }
        return x;
    }
    auto glyphByGlyph = [&](int from) {
        for (int i = 0; i < length && text[i] != '\0'; ++i) {
            const int c = static_cast<unsigned char>(text[i]);
            if (font->Glyph(c) != nullptr) from = DrawGlyph(surface, target, c, from, y);
        }
        return from;
    };
    if (!StripUsable(*font, target)) return glyphByGlyph(x);
    const int start = x;
    Surface* root = target.Root;
    const Surface* strip = font->Strip;
    const int64_t bytes = BytesPerPixel(root->BitDepth());
    const int64_t rootPitch = root->Pitch(), stripPitch = strip->Pitch();
    uint8_t* const rootPixels = root->Pixels();
    const uint8_t* const stripPixels = strip->Pixels();
    const bool ink = font->FontStyle == 0 || font->FontStyle == 1;
    const bool boxed = surface.TransparentText == 0;
    // Every cell of the string starts on the same row and is cut at the same
    // clip rows: only its height and columns differ.
    const int64_t top = std::max<int64_t>(target.Top, y);
    const int64_t cutTop = top - y;
    const int64_t rowOffset = (target.OffsetY + top) * rootPitch;
    std::vector<pixel_loops::TextCell>& cells = CellBuffer();
    cells.clear();
    auto add = [&](int64_t gx, int64_t w, int64_t h, const uint8_t* source) {
        const int64_t left = std::max<int64_t>(target.Left, gx);
        const int64_t right = std::min<int64_t>(target.Right, gx + w);
        const int64_t bottom = std::min<int64_t>(target.Bottom, y + h);
        if (right <= left || bottom <= top) return;
        pixel_loops::TextCell cell;
        cell.Dest = rootPixels + rowOffset + (target.OffsetX + left) * bytes;
        if (source != nullptr) cell.Source = source + cutTop * stripPitch + (left - gx) * bytes;
        cell.Width = static_cast<int>(right - left);
        cell.Rows = static_cast<int>(bottom - top);
        cells.push_back(cell);
    };
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const Surface* glyph = font->Glyph(static_cast<unsigned char>(text[i]));
        if (glyph == nullptr) continue;
        if (glyph->ParentSurface != strip || glyph->X < 0 || glyph->Y < 0)
            return glyphByGlyph(start);  // nothing was drawn yet
        if (boxed) add(x, glyph->Width, glyph->Height, nullptr);
        if (ink) {
            // The glyph's cell inside its strip.
            const int64_t w =
                std::min<int64_t>(glyph->Width, static_cast<int64_t>(strip->Width) - glyph->X);
            const int64_t h =
                std::min<int64_t>(glyph->Height, static_cast<int64_t>(strip->Height) - glyph->Y);
            if (w > 0 && h > 0)
                add(x, w, h,
                    stripPixels + static_cast<int64_t>(glyph->Y) * stripPitch +
                        static_cast<int64_t>(glyph->X) * bytes);
        }
        x += glyph->Width + font->CharSpacing;
    }
    if (!cells.empty())
        pixel_loops::DrawTextCells(
            root->BitDepth(), root->Pitch(), strip->Pitch(), cells.data(), cells.size(),
            font->FontStyle == 1, strip->ColourKey, surface.TextColour, surface.TextBackColour,
            rootPixels + root->PixelBytes(), stripPixels + strip->PixelBytes());
    return x;
}

}  // namespace

int Surface::DrawChar(int c, int x, int y) {
    tarn::Font* font = Font;
    if (font == nullptr || font->Glyph(c) == nullptr) return x;
    if (!RecoverLostSurfaces()) return x + font->Glyph(c)->Width + font->CharSpacing;
    return DrawGlyph(*this, MakeTextTarget(*this), c, x, y);
}

bool Surface::DrawChars(const char* text, int length, int x, int y) {
    if (Font == nullptr) return false;
    if (text == nullptr) return true;
    const bool drawable = RecoverLostSurfaces();
    DrawRun(*this, MakeTextTarget(*this), text, length, x, y, drawable);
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
    const bool drawable = RecoverLostSurfaces();
    DrawRun(*this, MakeTextTarget(*this), text, length, start, textY, drawable);
    ClipX = saved[0];
    ClipY = saved[1];
    ClipWidth = saved[2];
    ClipHeight = saved[3];
    return true;
}

}  // namespace tarn
