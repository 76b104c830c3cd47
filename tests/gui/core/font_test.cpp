/*
 * Checks font metrics and text drawing by reading pixels back from off-screen surfaces. The Fonts
 * tests each start a new 32-bit display, then draw with the system font or one made by name and
 * count the pixels that hold the ink, the background or the box colour. Expected colours go
 * through ConvertColour first, because GetPixel returns values in the display's own pixel format.
 * The last test runs with the display shut down and expects font creation to fail.
 */
#include "gui/core/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display_fixture.h"

namespace tarn {
namespace {

class Fonts : public ::testing::Test {
protected:
    // A failed start is fatal here, so the test body does not run without a display.
    void SetUp() override { ASSERT_TRUE(fixture.Start(32, 200, 100)); }
    testing::DisplayFixture fixture;
};

// Columns of a surface row that hold the pixel.
int CountInRow(Surface* s, int y, uint32_t pixel, int from = 0, int to = -1) {
    // A negative end stands for the full width. The end column itself is not counted: 0 to 8 looks
    // at columns 0 to 7.
    if (to < 0) to = s->Width;
    int n = 0;
    for (int x = from; x < to; ++x) n += s->GetPixel(x, y) == pixel;
    return n;
}
// Searches the full height for one matching pixel in columns from up to, but not including, to.
// Both bounds are clamped to the surface, and an empty range gives false.
bool AnyInColumns(Surface* s, uint32_t pixel, int from, int to) {
    for (int y = 0; y < s->Height; ++y)
        for (int x = std::max(from, 0); x < std::min(to, s->Width); ++x)
            if (s->GetPixel(x, y) == pixel) return true;
    return false;
}

TEST_F(Fonts, SystemFixedFontHasEightBySixteenCells) {
    Font* font = GetDisplay().SystemFont;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->TypeId(), 24);
    EXPECT_EQ(font->FontStyle, 1);
    EXPECT_EQ(font->Height, 16);
    for (int c = 32; c <= 127; ++c) EXPECT_EQ(font->CharWidth(c), 8) << c;
    // The strip holds characters 32 to 127 side by side, 96 cells of 8 pixels.
    EXPECT_EQ(font->Strip->Width, 96 * 8);
    EXPECT_EQ(font->MeasureText("Hello"), 40);
}

TEST_F(Fonts, ArialResolvesToAProportionalFaceAtNinetySixDpi) {
    Font* arial = CreateFontByName("Arial", 10, FontOptions{.Style = 1});
    ASSERT_NE(arial, nullptr);
    EXPECT_GT(arial->CharWidth('W'), arial->CharWidth('i'));
    EXPECT_GE(arial->Height, 14);  // 10 points at 96 dpi: a 13-pixel character height
    EXPECT_LE(arial->Height, 17);
    Font* bold = CreateFontByName("Arial", 10, FontOptions{.Bold = true, .Style = 1});
    ASSERT_NE(bold, nullptr);
    // The widths may be equal, since at this small size bold need not widen the text.
    EXPECT_GE(bold->MeasureText("Bold text"), arial->MeasureText("Bold text"));
    EXPECT_EQ(CreateFontByName("Arial", 0, FontOptions{.Style = 1}), nullptr);
}

TEST_F(Fonts, MeasureTextCountsOnlyCharactersWithGlyphs) {
    Font* font = GetDisplay().SystemFont;
    // Three of the four characters have glyphs, 3 * 8 = 24; the carriage return adds nothing.
    EXPECT_EQ(font->MeasureText("ab\rc"), 24);
    // The accented letter is two UTF-8 bytes, both above 127, so only a and z count: 16.
    EXPECT_EQ(font->MeasureText("a\xC3\xA9z"), 16);
    EXPECT_EQ(font->MeasureText(""), 0);
    EXPECT_EQ(font->MeasureText(nullptr), 0);
    EXPECT_EQ(font->CharWidth('\n'), 0);
    EXPECT_EQ(font->CharWidth(200), 0);
}

TEST_F(Fonts, StencilGlyphsTakeAnyTextColourAndAreMonochrome) {
    Surface* s = CreateSurface(40, 20);
    ASSERT_NE(s, nullptr);
    s->Font = GetDisplay().SystemFont;
    const uint32_t back = ConvertColour(0x00808080);
    for (uint32_t colour : {0x000000FFu, 0x0000FF00u}) {
        s->FillRect(0, 0, 40, 20, back);
        s->SetTextColour(ConvertColour(colour));
        // DrawChar returns the x after the glyph: 2 + 8 = 10.
        EXPECT_EQ(s->DrawChar('W', 2, 2), 10);
        int inked = 0;
        for (int y = 0; y < 20; ++y) inked += CountInRow(s, y, ConvertColour(colour));
        int other = 0;
        // Whatever is neither ink nor background lands in other, so a blended edge pixel would
        // make it non-zero.
        for (int y = 0; y < 20; ++y)
            other += 40 - CountInRow(s, y, ConvertColour(colour)) - CountInRow(s, y, back);
        EXPECT_GT(inked, 10);
        EXPECT_EQ(other, 0);  // no grey edge pixels
        EXPECT_FALSE(AnyInColumns(s, ConvertColour(colour), 10, 40));
    }
}

TEST_F(Fonts, OpaqueTextFillsEachGlyphBoxFirst) {
    Surface* s = CreateSurface(40, 20);
    s->Font = GetDisplay().SystemFont;
    s->FillRect(0, 0, 40, 20, 0);
    s->TransparentText = 0;
    s->TextBackColour = ConvertColour(0x00FF0000);
    s->SetTextColour(ConvertColour(0x00FFFFFF));
    ASSERT_TRUE(s->DrawChars("ab", 2, 0, 0));
    int boxed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) boxed += s->GetPixel(x, y) != 0;
    // Two 8 x 16 cells make 256 pixels, and both the box and the ink colour are non-zero, so each
    // one counts.
    EXPECT_EQ(boxed, 256);
    EXPECT_EQ(s->GetPixel(16, 0), 0u);
    EXPECT_EQ(s->GetPixel(0, 16), 0u);
}

TEST_F(Fonts, DrawTextAlignsCentresVerticallyAndClips) {
    Surface* s = CreateSurface(100, 40);
    s->Font = GetDisplay().SystemFont;
    const uint32_t ink = ConvertColour(0x00FFFFFF);
    s->SetTextColour(ink);
    // Alignment 0 starts at the left edge, 1 ends at the right edge and 2 centres. "MM" is 16
    // pixels wide, so in the box it starts at 10, at 50 - 16 = 34 or at 10 + (40 - 16) / 2 = 22.
    // LastColumn is one past the last inked column.
    struct Case {
        const char* Text;
        int Alignment;
        int FirstColumn, LastColumn;  // where ink may appear
    };
    // Box x 10..49, "MMMMMMMMMM" is 80 pixels.
    const Case cases[] = {{"MM", 0, 10, 26},
                          {"MM", 1, 34, 50},
                          {"MM", 2, 22, 38},
                          {"MMMMMMMMMM", 1, 10, 50},
                          {"MMMMMMMMMM", 2, 10, 50}};
    // The long text would start left of the box, at 50 - 80 = -30 or 10 + (40 - 80) / 2 = -10, so
    // these cases need the clip at both box edges.
    for (const Case& c : cases) {
        s->FillRect(0, 0, 100, 40, 0);
        ASSERT_TRUE(
            s->DrawText(c.Text, static_cast<int>(std::strlen(c.Text)), 10, 8, 40, 24, c.Alignment));
        EXPECT_TRUE(AnyInColumns(s, ink, c.FirstColumn, c.LastColumn))
            << c.Text << " " << c.Alignment;
        EXPECT_FALSE(AnyInColumns(s, ink, 0, c.FirstColumn)) << c.Text << " " << c.Alignment;
        EXPECT_FALSE(AnyInColumns(s, ink, c.LastColumn, 100)) << c.Text << " " << c.Alignment;
        EXPECT_EQ(s->ClipWidth, 100);  // the clip is restored
    }
    // A box of height 24 with a 16-pixel font: the text starts 4 pixels below the box top.
    Surface* probe = CreateSurface(20, 40);
    probe->Font = GetDisplay().SystemFont;
    probe->FillRect(0, 0, 20, 40, 0);
    // The opaque box makes the rows of the cell visible: 14 to 29, with 13 and 30 untouched.
    probe->TransparentText = 0;
    probe->TextBackColour = ink;
    ASSERT_TRUE(probe->DrawText("M", 1, 0, 10, 20, 24, 0));
    EXPECT_EQ(probe->GetPixel(0, 13), 0u);
    EXPECT_EQ(probe->GetPixel(0, 14), ink);
    EXPECT_EQ(probe->GetPixel(0, 29), ink);
    EXPECT_EQ(probe->GetPixel(0, 30), 0u);
    // Without a font the text calls fail, and DrawChar hands back x unchanged.
    probe->Font = nullptr;
    EXPECT_FALSE(probe->DrawText("M", 1, 0, 0, 10, 10, 0));
    EXPECT_FALSE(probe->DrawChars("M", 1, 0, 0));
    EXPECT_EQ(probe->DrawChar('M', 5, 0), 5);
}

TEST_F(Fonts, ColouredGlyphsAreDrawnWithTheColourKey) {
    Font* font = CreateFontByName("Arial", 12,
                                  FontOptions{.Underline = true, .Style = 0, .Colour = 0x0000FF00});
    ASSERT_NE(font, nullptr);
    Surface* s = CreateSurface(40, 30);
    s->Font = font;
    const uint32_t back = ConvertColour(0x00804020);
    s->FillRect(0, 0, 40, 30, back);
    s->SetTextColour(ConvertColour(0x000000FF));  // ignored by style 0
    s->DrawChar('H', 0, 0);
    // Pixels that are neither green nor background go into other. A glyph box copied without its
    // colour key, or a blended edge, would show up there.
    int green = 0, other = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = s->GetPixel(x, y);
            green += p == ConvertColour(0x0000FF00);
            other += p != back && p != ConvertColour(0x0000FF00);
        }
    EXPECT_GT(green, 10);
    EXPECT_EQ(other, 0);
}

TEST(FontsWithoutDisplay, CreationFails) {
    // Makes sure no display is up, whatever ran earlier in this process.
    ShutdownDisplay();
    EXPECT_EQ(CreateFontByName("Arial", 10, FontOptions{.Style = 1}), nullptr);
    EXPECT_EQ(CreateFontFromHandle(StockFixedFont(), 1, 0), nullptr);
}

}  // namespace
}  // namespace tarn
