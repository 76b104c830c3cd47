// Every drawing primitive, pixel-exact, in every depth.
#include <gtest/gtest.h>

#include <vector>

#include "depth_fixture.h"
#include "gui/core/shade_map.h"

namespace tarn {
namespace {

using testing::DecodePixel;
using testing::DepthTest;
using testing::ExpectedBlend;
using testing::ExpectedShade;

// A few colours that exercise every channel.
const uint32_t kColours[] = {0x00000000, 0x00FFFFFF, 0x00C00000, 0x000080FF,
                             0x00406080, 0x0012AB34, 0x007F7F7F};

using Primitives = DepthTest;
// Cases that concern one pixel layout only.
class ThirtyTwoBitPrimitives : public DepthTest {};

TEST_P(Primitives, FillRectWritesThePixelOnlyInsideTheRectangle) {
    Surface* s = CreateSurface(10, 8);
    ASSERT_NE(s, nullptr);
    for (uint32_t colour : kColours) {
        const uint32_t pixel = ConvertColour(colour), other = ConvertColour(0x00010203 ^ colour);
        ASSERT_TRUE(s->FillRect(0, 0, 10, 8, other));
        ASSERT_TRUE(s->FillRect(2, 3, 4, 2, pixel));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // The far edges are excluded: x 2 with width 4 covers columns 2 to 5, and y 3 with
                // height 2 covers rows 3 and 4.
                bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
                ASSERT_EQ(s->GetPixel(x, y), inside ? pixel : other) << x << "," << y;
            }
    }
}

TEST_P(Primitives, ShadeRectAtZeroHundredTwentySevenAndTwoFiftyFour) {
    Surface* s = CreateSurface(4, 1);
    ASSERT_NE(s, nullptr);
    for (uint32_t colour : kColours) {
        const uint32_t pixel = ConvertColour(colour);
        for (int level : {0, 127, 254, 64, 200, 255}) {
            // Shading changes the surface in place, so each level needs a fresh fill; otherwise it
            // would shade the previous level's result.
            s->FillRect(0, 0, 4, 1, pixel);
            ASSERT_TRUE(s->ShadeRect(0, 0, 3, 1, level));
            // Levels 0 and 127 are checked against fixed results, plain zero and the unchanged
            // pixel, in every depth including 8-bit indices. The other levels follow the shade
            // arithmetic of the helper.
            uint32_t expected = level == 0     ? 0u
                                : level == 127 ? pixel
                                               : ExpectedShade(Depth(), pixel, level);
            EXPECT_EQ(s->GetPixel(0, 0), expected)
                << std::hex << colour << " level " << std::dec << level;
            EXPECT_EQ(s->GetPixel(3, 0), pixel);  // outside the rectangle
        }
    }
    // Depth 8 is left out because its pixels are palette indices, which have no channel bits to
    // double.
    if (Depth() != 8) {
        // Level 254 doubles each channel and caps it at the channel's maximum.
        s->FillRect(0, 0, 4, 1, ConvertColour(0x00FF4010));
        // At depth 32 the input is red 16, green 64, blue 255. Doubling gives 32, 128 and 510, and
        // the last is capped at 255.
        s->ShadeRect(0, 0, 1, 1, 254);
        testing::Channels c = DecodePixel(Depth(), s->GetPixel(0, 0));
        testing::Channels in = DecodePixel(Depth(), ConvertColour(0x00FF4010));
        // Channels have five bits up to depth 16, except green at depth 16, which has six and so
        // reaches 63.
        int maxR = Depth() <= 16 ? 31 : 255, maxG = Depth() == 16 ? 63 : maxR;
        EXPECT_EQ(c.R, std::min(maxR, in.R * 2));
        EXPECT_EQ(c.G, std::min(maxG, in.G * 2));
        EXPECT_EQ(c.B, maxR);
    }
}

TEST_P(Primitives, ShadeOfEveryRowLengthAndLevelMatchesTheTable) {
    // Wide rows go through the vector loops, their ends through the plain ones.
    Surface* s = CreateSurface(70, 1);
    ASSERT_NE(s, nullptr);
    std::vector<uint32_t> pixels(70);
    // The widths lie on and beside multiples of 8 and 16, so rows end both with and without
    // leftover pixels.
    for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 47, 64, 70}) {
        for (int level : {1, 16, 90, 126, 128, 165, 254, 255}) {
            for (int x = 0; x < 70; ++x) {
                // The sum can pass 24 bits: x 69 at level 255 gives more than 0xFFFFFF. The mask
                // drops the excess so that it does not reach the fourth byte.
                pixels[x] = ConvertColour(static_cast<uint32_t>(x * 0x030507 + level * 0x010203) &
                                          0xFFFFFF);
                s->FillRect(x, 0, 1, 1, pixels[x]);
            }
            // The surface stays 70 pixels wide whatever the width, so the columns from width
            // onwards show whether a row wrote past its end.
            ASSERT_TRUE(s->ShadeRect(0, 0, width, 1, level));
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(s->GetPixel(x, 0),
                          x < width ? ExpectedShade(Depth(), pixels[x], level) : pixels[x])
                    << "width " << width << " level " << level << " x " << x;
        }
    }
}

TEST_P(ThirtyTwoBitPrimitives, ShadeKeepsTheFourthByte) {
    Surface* s = CreateSurface(20, 1);
    ASSERT_NE(s, nullptr);
    // FillRect takes a device pixel, so the value goes in directly. ConvertColour would not give a
    // fourth byte of 0xAB.
    s->FillRect(0, 0, 20, 1, 0xAB406080u);
    s->ShadeRect(0, 0, 20, 1, 200);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(s->GetPixel(x, 0), ExpectedShade(32, 0xAB406080u, 200)) << x;
    // Checked against the literal as well, so the result does not rest on the helper's arithmetic
    // alone.
    EXPECT_EQ(s->GetPixel(0, 0) >> 24, 0xABu);
}

TEST_P(Primitives, BlitKeyedAndStencilCopiesPerPixel) {
    Surface* source = CreateSurface(3, 1);
    Surface* dest = CreateSurface(3, 1);
    ASSERT_TRUE(source && dest);
    const uint32_t black = ConvertColour(0), red = ConvertColour(0x000000FF),
                   blue = ConvertColour(0x00FF0000), grey = ConvertColour(0x00808080),
                   text = ConvertColour(0x0000FF00);
    source->FillRect(0, 0, 1, 1, red);
    source->FillRect(1, 0, 1, 1, black);
    source->FillRect(2, 0, 1, 1, blue);
    dest->FillRect(0, 0, 3, 1, grey);
    // The plain copy has no transparent colour, so the black pixel in the middle arrives too. The
    // same source is then used for the two selective copies.
    ASSERT_TRUE(dest->Blit(source, 0, 0, 0, 0, 3, 1));
    EXPECT_EQ(dest->GetPixel(0, 0), red);
    EXPECT_EQ(dest->GetPixel(1, 0), black);
    EXPECT_EQ(dest->GetPixel(2, 0), blue);
    dest->FillRect(0, 0, 3, 1, grey);
    ASSERT_TRUE(dest->BlitKeyed(source, 0, 0, 0, 0, 3, 1));
    EXPECT_EQ(dest->GetPixel(0, 0), red);
    EXPECT_EQ(dest->GetPixel(1, 0), grey);  // the colour key is skipped
    EXPECT_EQ(dest->GetPixel(2, 0), blue);
    dest->FillRect(0, 0, 3, 1, grey);
    ASSERT_TRUE(dest->BlitStencil(source, 0, 0, 0, 0, 3, 1, text));
    // The stencil copy tests the source for zero, not for a colour, so the checks below need black
    // to convert to pixel 0. At depth 8 that holds because the lowest matching palette entry wins.
    ASSERT_EQ(black, 0u);
    EXPECT_EQ(dest->GetPixel(0, 0), text);
    EXPECT_EQ(dest->GetPixel(1, 0), grey);  // zero source pixels leave the destination
    EXPECT_EQ(dest->GetPixel(2, 0), text);
}

TEST_P(Primitives, KeyedAndStencilRowsOfEveryLength) {
    Surface* source = CreateSurface(70, 1);
    Surface* dest = CreateSurface(70, 1);
    ASSERT_TRUE(source && dest);
    const uint32_t key = ConvertColour(0), grey = ConvertColour(0x00808080),
                   ink = ConvertColour(0x0000FF00);
    std::vector<uint32_t> src(70);
    for (int x = 0; x < 70; ++x) {
        // Every third pixel is the key. As 3 and 16 share no factor, the keys fall on each
        // position of a 16-pixel block within the first 48 pixels.
        src[x] = (x % 3 == 0) ? key : ConvertColour(static_cast<uint32_t>(0x203040 + x * 0x010305));
        source->FillRect(x, 0, 1, 1, src[x]);
    }
    // Position 5 is not a multiple of 3, so it would otherwise hold a visible colour. The copy in
    // src is changed with it because the expected values are worked out from src.
    if (Depth() == 32) source->FillRect(5, 0, 1, 1, 0xFF000000u);  // black with a used fourth byte
    if (Depth() == 32) src[5] = 0xFF000000u;
    for (int width : {1, 3, 4, 8, 15, 16, 17, 33, 64, 70}) {
        dest->FillRect(0, 0, 70, 1, grey);
        ASSERT_TRUE(dest->BlitKeyed(source, 0, 0, 0, 0, width, 1));
        for (int x = 0; x < 70; ++x) {
            // At depth 32 only the low three bytes are compared, so 0xFF000000 counts as the key
            // and is skipped. The other depths compare the whole value. The test also catches a
            // colour that happens to convert to the key.
            bool keyed = (src[x] & (Depth() == 32 ? 0xFFFFFFu : 0xFFFFFFFFu)) == key;
            ASSERT_EQ(dest->GetPixel(x, 0), x < width && !keyed ? src[x] : grey)
                << "width " << width << " x " << x;
        }
        // Both copies share the destination, so the grey background has to be restored before the
        // stencil pass.
        dest->FillRect(0, 0, 70, 1, grey);
        ASSERT_TRUE(dest->BlitStencil(source, 0, 0, 0, 0, width, 1, ink));
        for (int x = 0; x < 70; ++x) {
            bool zero = (src[x] & (Depth() == 32 ? 0xFFFFFFu : 0xFFFFFFFFu)) == 0;
            ASSERT_EQ(dest->GetPixel(x, 0), x < width && !zero ? ink : grey)
                << "width " << width << " x " << x;
        }
    }
}

TEST_P(Primitives, BlitShadeMapShadesEachPixelWithItsMapValue) {
    Surface* s = CreateSurface(4, 2);
    ShadeMap* map = CreateShadeMap(4, 2);
    ASSERT_TRUE(s && map);
    const uint8_t levels[8] = {0, 32, 127, 200, 254, 10, 127, 90};
    map->SetData(levels);
    const uint32_t pixel = ConvertColour(0x00607080);
    s->FillRect(0, 0, 4, 2, pixel);
    ASSERT_TRUE(s->BlitShadeMap(map, 0, 0, 0, 0, 4, 2));
    // The map is laid out row by row: i = 5 is x 1, y 1 and has level 10.
    for (int i = 0; i < 8; ++i) {
        int level = levels[i];
        // The map applies the table row as it is (row 0 is not the black fill of ShadeRect).
        uint32_t expected = ExpectedShade(Depth(), pixel, level);
        EXPECT_EQ(s->GetPixel(i % 4, i / 4), expected) << "level " << level;
    }
}

TEST_P(Primitives, BlitShadeMapOfWideRowsMatchesTheTable) {
    // 67 is not a multiple of 4, 8 or 16, so a row handled in blocks of those sizes always leaves
    // a remainder. The second row checks that surface and map both advance correctly.
    Surface* s = CreateSurface(67, 2);
    ShadeMap* map = CreateShadeMap(67, 2);
    ASSERT_TRUE(s && map);
    std::vector<uint32_t> before(134);
    for (int i = 0; i < 134; ++i) {
        // Wraps modulo 256: i = 5 gives 272, stored as 16. Since 53 is odd and there are fewer
        // than 256 entries, all 134 levels differ.
        map->Data[i] = static_cast<uint8_t>(i * 53 + 7);
        // The mask keeps the colour to 24 bits before conversion, which leaves the fourth byte
        // free for the value set on the next line.
        before[i] = ConvertColour(static_cast<uint32_t>((i * 0x0B0705 + 0x304050) & 0xFFFFFF));
        if (Depth() == 32) before[i] |= 0x3C000000u;  // kept by shading
        s->FillRect(i % 67, i / 67, 1, 1, before[i]);
    }
    ASSERT_TRUE(s->BlitShadeMap(map, 0, 0, 0, 0, 67, 2));
    for (int i = 0; i < 134; ++i)
        ASSERT_EQ(s->GetPixel(i % 67, i / 67), ExpectedShade(Depth(), before[i], map->Data[i]))
            << i;
}

TEST_P(Primitives, BlitAlphaBlendsWithTheMapWeights) {
    Surface* source = CreateSurface(5, 1);
    Surface* dest = CreateSurface(5, 1);
    ShadeMap* alpha = CreateShadeMap(5, 1);
    ASSERT_TRUE(source && dest && alpha);
    const uint8_t weights[5] = {0, 64, 128, 200, 255};
    alpha->SetData(weights);
    // Source and destination are each one flat colour, so the five results can differ only through
    // their weights. The weights include both ends, 0 and 255.
    const uint32_t s = ConvertColour(0x00F08010), d = ConvertColour(0x00204080);
    source->FillRect(0, 0, 5, 1, s);
    dest->FillRect(0, 0, 5, 1, d);
    ASSERT_TRUE(dest->BlitAlpha(source, alpha, 0, 0, 0, 0, 5, 1));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dest->GetPixel(x, 0), ExpectedBlend(Depth(), s, d, weights[x]))
            << "alpha " << int(weights[x]);
}

TEST_P(Primitives, BlitAlphaOfWideRowsMatchesTheArithmetic) {
    Surface* source = CreateSurface(67, 1);
    Surface* dest = CreateSurface(67, 1);
    ShadeMap* alpha = CreateShadeMap(67, 1);
    ASSERT_TRUE(source && dest && alpha);
    std::vector<uint32_t> s(67), d(67);
    for (int x = 0; x < 67; ++x) {
        // An odd multiplier modulo 256 gives 67 different weights, so a weight taken from a
        // neighbouring pixel does not go unnoticed by being equal.
        alpha->Data[x] = static_cast<uint8_t>(x * 37 + 3);
        s[x] = ConvertColour(static_cast<uint32_t>((x * 0x0B0705 + 0x102030) & 0xFFFFFF));
        d[x] = ConvertColour(static_cast<uint32_t>((x * 0x030911 + 0xF0A050) & 0xFFFFFF));
        // Only the destination gets a fourth byte. The source's is 0, so a blend that took it from
        // the source would not match.
        if (Depth() == 32) d[x] |= 0x5A000000u;  // kept by the blend
        source->FillRect(x, 0, 1, 1, s[x]);
        dest->FillRect(x, 0, 1, 1, d[x]);
    }
    ASSERT_TRUE(dest->BlitAlpha(source, alpha, 0, 0, 0, 0, 67, 1));
    for (int x = 0; x < 67; ++x)
        ASSERT_EQ(dest->GetPixel(x, 0), ExpectedBlend(Depth(), s[x], d[x], alpha->Data[x])) << x;
}

TEST_P(Primitives, AverageColourOfOnePixelAndOfARectangle) {
    Surface* s = CreateSurface(2, 2);
    ASSERT_NE(s, nullptr);
    s->FillRect(0, 0, 2, 2, ConvertColour(0x00FFFFFF));
    s->FillRect(0, 0, 1, 1, ConvertColour(0x00000000));
    // An average cannot be negative, so -1 left in place would show an output that was never set.
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(s->AverageColour(1, 1, 1, 1, r, g, b));
    testing::Channels white = DecodePixel(Depth(), ConvertColour(0x00FFFFFF));
    // Narrow channels are scaled up by shifting, without filling the low bits: white at depth 16
    // averages 31 * 8 = 248 in red and 63 * 4 = 252 in green, not 255.
    auto eight = [this](int v, bool green) {
        if (Depth() == 15) return v * 8;
        if (Depth() == 16) return green ? v * 4 : v * 8;
        return v;
    };
    EXPECT_EQ(r, eight(white.R, false));
    EXPECT_EQ(g, eight(white.G, true));
    EXPECT_EQ(b, eight(white.B, false));
    if (Depth() == 15) {
        EXPECT_EQ(r % 8, 0);
    }
    ASSERT_TRUE(s->AverageColour(0, 0, 2, 2, r, g, b));
    // Three of the four pixels are white, and the division truncates: 248 * 3 / 4 is 186, and 255
    // * 3 / 4 is 191.
    EXPECT_EQ(r, eight(white.R, false) * 3 / 4);
}

TEST_P(Primitives, AverageColourOfWideRectanglesMatchesThePixelSums) {
    Surface* s = CreateSurface(101, 3);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 101; ++x)
            s->FillRect(
                x, y, 1, 1,
                ConvertColour(static_cast<uint32_t>((x * 0x070503 + y * 0x112233) & 0xFFFFFF)));
    // Lies in column 7, so it counts in the widths from 16 up and is outside the rectangles of
    // width 1 and 5.
    if (Depth() == 32) s->FillRect(7, 1, 1, 1, 0xFF123456u);  // the fourth byte is not a channel
    for (int width : {1, 5, 16, 17, 48, 49, 100, 101}) {
        uint64_t sum[3] = {0, 0, 0};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                // Reads the stored pixel back instead of using the colour written, so precision
                // lost in converting to this depth is already in the expected sum.
                testing::Channels c = DecodePixel(Depth(), s->GetPixel(x, y));
                int scaleR = (Depth() == 15 || Depth() == 16) ? 8 : 1,
                    scaleG = Depth() == 16 ? 4 : scaleR;
                sum[0] += static_cast<uint64_t>(c.R * scaleR);
                sum[1] += static_cast<uint64_t>(c.G * scaleG);
                sum[2] += static_cast<uint64_t>(c.B * scaleR);
            }
        int r = -1, g = -1, b = -1;
        ASSERT_TRUE(s->AverageColour(0, 0, width, 3, r, g, b));
        // The sum is divided once, over all three rows, and truncated: width 5 divides by 15.
        // Averaging each row first could round differently.
        EXPECT_EQ(r, static_cast<int>(sum[0] / (3 * width))) << width;
        EXPECT_EQ(g, static_cast<int>(sum[1] / (3 * width))) << width;
        EXPECT_EQ(b, static_cast<int>(sum[2] / (3 * width))) << width;
    }
}

TEST_P(Primitives, DrawFrameShadesTheNineRectanglesOfAStyle) {
    Surface* s = CreateSurface(10, 8);
    ASSERT_NE(s, nullptr);
    const uint32_t pixel = ConvertColour(0x00808080);
    struct Probe {
        int X, Y, Level;
    };
    // Style 2 (raised button): T1 165, T2 140, T3 16, T4 50, T5 127.
    const Probe probes[] = {{0, 0, 165}, {0, 6, 165}, {1, 1, 140}, {1, 5, 140}, {2, 6, 16},
                            {8, 2, 16},  {0, 7, 50},  {9, 0, 50},  {5, 4, 127}};
    s->FillRect(0, 0, 10, 8, pixel);
    ASSERT_TRUE(s->DrawFrame(0, 0, 10, 8, 2));
    // The bottom-left and top-right corners belong to the bottom and right edges: column 0 has
    // level 165 down to row 6, then 50 at row 7. Each probe expects a single shading of the
    // original pixel, so overlapping rectangles would show as a double shading.
    for (const Probe& p : probes)
        EXPECT_EQ(s->GetPixel(p.X, p.Y),
                  p.Level == 127 ? pixel : ExpectedShade(Depth(), pixel, p.Level))
            << p.X << "," << p.Y;
    // Style 8 is refused through the return value.
    EXPECT_FALSE(s->DrawFrame(0, 0, 10, 8, 8));
}

TEST_P(Primitives, TileFillRepeatsTheWholeImage) {
    Surface* tile = CreateSurface(3, 2);
    Surface* s = CreateSurface(8, 5);
    ASSERT_TRUE(tile && s);
    const uint32_t a = ConvertColour(0x000000FF), b = ConvertColour(0x00FF0000);
    tile->FillRect(0, 0, 3, 2, a);
    tile->FillRect(0, 0, 1, 1, b);
    // The pattern starts at the rectangle's corner, not at the surface's. With a 3 by 2 tile
    // placed at 1,1 the marked pixel returns at columns 1, 4 and 7 and rows 1 and 3; the last
    // repeat is cut to one column.
    ASSERT_TRUE(s->TileFill(tile, 1, 1, 7, 4));
    EXPECT_EQ(s->GetPixel(1, 1), b);
    EXPECT_EQ(s->GetPixel(4, 1), b);
    EXPECT_EQ(s->GetPixel(7, 3), b);
    EXPECT_EQ(s->GetPixel(2, 1), a);
    EXPECT_EQ(s->GetPixel(0, 0), 0u);  // outside the rectangle
}

INSTANTIATE_TEST_SUITE_P(AllDepths, Primitives, ::testing::ValuesIn(testing::kAllDepths),
                         testing::DepthName);
// Kept in a suite of its own because a fourth byte exists only in 32-bit pixels.
INSTANTIATE_TEST_SUITE_P(Depth32, ThirtyTwoBitPrimitives, ::testing::Values(32),
                         testing::DepthName);

}  // namespace
}  // namespace tarn
