// Text drawn a string at a time (its glyph cells clipped and placed once)
// against the same text drawn one glyph at a time with the general blits (a
// box fill, then a keyed or stencil blit per glyph): random strings on a
// nested sub-surface at random places and clips, up to the last row and
// column of the pixel buffer, with glyphs that overlap (negative spacing),
// touch or leave gaps, with and without boxes, in every depth and both font
// styles.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "depth_fixture.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/surface.h"

namespace tarn {
namespace {

using TextCells = testing::DepthTest;

// What the text is by definition: every glyph in turn through the blits.
void DrawGlyphByGlyph(Surface& s, const std::string& text, int x, int y) {
    const Font* font = s.Font;
    for (char ch : text) {
        if (ch == '\0') break;  // the text ends there
        Surface* glyph = font->Glyph(static_cast<unsigned char>(ch));
        if (glyph == nullptr) continue;
        if (s.TransparentText == 0) s.FillRect(x, y, glyph->Width, glyph->Height, s.TextBackColour);
        if (font->FontStyle == 0)
            s.BlitKeyed(glyph, x, y, 0, 0, glyph->Width, glyph->Height);
        else if (font->FontStyle == 1)
            s.BlitStencil(glyph, x, y, 0, 0, glyph->Width, glyph->Height, s.TextColour);
        x += glyph->Width + font->CharSpacing;
    }
}

std::vector<uint8_t> PixelsOf(Surface& s) {
    return {s.Pixels(), s.Pixels() + static_cast<size_t>(s.Pitch()) * s.Height};
}

TEST_P(TextCells, MatchGlyphByGlyphBlits) {
    std::mt19937 random(static_cast<unsigned>(Depth()));
    Surface* parent = CreateSurface(150, 60);
    ASSERT_NE(parent, nullptr);
    Surface* child = CreateSubSurface(parent, 10, 6, 120, 40);
    ASSERT_NE(child, nullptr);
    // The last colour has zero bytes in every depth's pixel: only a whole
    // pixel equal to the key is transparent, not a byte of one.
    Font* fonts[] = {GetDisplay().SystemFont,
                     CreateFontByName("Arial", 10, FontOptions{.Style = 1}),
                     CreateFontByName("Arial", 10, FontOptions{.Style = 0, .Colour = 0x0040C0FF}),
                     CreateFontByName("Arial", 10, FontOptions{.Style = 0, .Colour = 0x000000FF})};
    for (Font* font : fonts) ASSERT_NE(font, nullptr);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int compared = 0;
    for (Font* font : fonts)
        for (int spacing : {0, -3, 2})
            for (int boxed = 0; boxed < 2; ++boxed)
                for (int trial = 0; trial < 12; ++trial) {
                    const int savedSpacing = font->CharSpacing;
                    font->CharSpacing = spacing;
                    std::string text;
                    for (int n = below(30); n > 0; --n)
                        text += static_cast<char>(below(8) == 0 ? below(256) : 32 + below(96));
                    int x = below(140) - 30, y = below(50) - 20;
                    child->Move(below(40) - 10, below(30) - 10);
                    parent->SetClip(below(20), below(10), 60 + below(100), 30 + below(40));
                    child->SetClip(below(30) - 5, below(15) - 5, 40 + below(100), 10 + below(40));
                    if (trial % 3 == 0) {
                        // Up to the last row and column of the pixel buffer.
                        child->Move(parent->Width - child->Width, parent->Height - child->Height);
                        parent->SetClip(0, 0, parent->Width, parent->Height);
                        child->SetClip(0, 0, child->Width, child->Height);
                        x = child->Width - 10 * static_cast<int>(text.size()) + below(20);
                        y = child->Height - font->Height + below(4);
                    }
                    child->Font = font;
                    child->TransparentText = boxed == 0 ? 1 : 0;
                    child->SetTextColour(static_cast<uint32_t>(random()));
                    child->TextBackColour = static_cast<uint32_t>(random());
                    // Random pixels, a quarter of them zero (the key, an empty stencil pixel).
                    const int bytes = parent->Pitch() / parent->Width;
                    uint8_t* pixels = parent->Pixels();
                    for (int i = 0; i < parent->Pitch() * parent->Height; i += bytes) {
                        const uint32_t v = below(4) == 0 ? 0 : static_cast<uint32_t>(random());
                        for (int b = 0; b < bytes; ++b)
                            pixels[i + b] = static_cast<uint8_t>(v >> (8 * b));
                    }
                    const std::vector<uint8_t> before = PixelsOf(*parent);
                    ASSERT_TRUE(
                        child->DrawChars(text.c_str(), static_cast<int>(text.size()), x, y));
                    const std::vector<uint8_t> drawn = PixelsOf(*parent);
                    std::memcpy(parent->Pixels(), before.data(), before.size());
                    DrawGlyphByGlyph(*child, text, x, y);
                    font->CharSpacing = savedSpacing;
                    ASSERT_EQ(drawn, PixelsOf(*parent))
                        << "style " << font->FontStyle << " spacing " << spacing << " boxed "
                        << boxed << " text \"" << text << "\" at " << x << "," << y;
                    compared += drawn != before;
                }
    EXPECT_GT(compared, 100);  // most cases drew something
}

INSTANTIATE_TEST_SUITE_P(AllDepths, TextCells, ::testing::ValuesIn(testing::kAllDepths),
                         testing::DepthName);

}  // namespace
}  // namespace tarn
