// The clipping rules of the copy and fill operations: clip rectangles,
// sub-surfaces nested to any depth, negative origins.
#include <gtest/gtest.h>

#include "depth_fixture.h"
#include "gui/core/shade_map.h"

namespace tarn {
namespace {

using Clipping = testing::DepthTest;

// A source whose every pixel tells where it came from (colour from x and y).
uint32_t Marker(int x, int y) {
    // Green comes from y, blue from x, each in steps of 40, and red stays at 0x80, so before
    // conversion no marker equals the white or black used as background. The mask wraps column 7
    // to 280 & 0xFF = 24, which is still unlike columns 0 to 6.
    return ConvertColour(static_cast<uint32_t>(0x00000000 | ((x * 40) & 0xFF) |
                                               (((y * 40) & 0xFF) << 8) | 0x800000));
}

// Draws the pattern one pixel at a time with FillRect, so the source does not depend on the copy
// operations under test.
Surface* MarkedSource(int w, int h) {
    Surface* s = CreateSurface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s->FillRect(x, y, 1, 1, Marker(x, y));
    return s;
}

TEST_P(Clipping, BlitLeftOfAndAboveTheClipCopiesTheMatchingPartOfTheSource) {
    Surface* source = MarkedSource(6, 6);
    Surface* dest = CreateSurface(10, 10);
    ASSERT_TRUE(source && dest);
    const uint32_t background = ConvertColour(0x00FFFFFF);
    dest->FillRect(0, 0, 10, 10, background);
    // The clip is set only after the background fill, because fills obey it too.
    dest->SetClip(2, 3, 5, 5);
    ASSERT_TRUE(dest->Blit(source, 0, 1, 0, 0, 6, 6));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The block covers x 0..5 and y 1..6, the clip x 2..6 and y 3..7; they share x 2..5
            // and y 3..6.
            bool visible = x >= 2 && x < 6 && y >= 3 && y < 7;  // clip meets the copied block
            // Cutting the left and top must move the source origin by the same amount: pixel 2,3
            // shows source pixel 2,2, not 0,0.
            uint32_t expected = visible ? Marker(x, y - 1) : background;
            ASSERT_EQ(dest->GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST_P(Clipping, SetClipTrimsNegativeOriginsAndOverlongSizes) {
    Surface* s = CreateSurface(10, 8);
    ASSERT_NE(s, nullptr);
    struct Case {
        int X, Y, W, H;
        int ClipX, ClipY, ClipW, ClipH;
    };
    // A negative origin moves to 0 and takes its overhang off the size: -3 with width 6 leaves 3.
    // A far edge is cut at the surface, so x 4 leaves 10 - 4 = 6. The size is not raised to zero:
    // 5 - 20 stays -15.
    const Case cases[] = {{-3, -2, 6, 5, 0, 0, 3, 3},
                          {4, 5, 100, 100, 4, 5, 6, 3},
                          {0, 0, 10, 8, 0, 0, 10, 8},
                          {-20, 0, 5, 8, 0, 0, -15, 8}};
    for (const Case& c : cases) {
        // Each call replaces the clip instead of narrowing the last one, or the third case could
        // not get the full 10 by 8 back.
        s->SetClip(c.X, c.Y, c.W, c.H);
        EXPECT_EQ(s->ClipX, c.ClipX);
        EXPECT_EQ(s->ClipY, c.ClipY);
        EXPECT_EQ(s->ClipWidth, c.ClipW);
        EXPECT_EQ(s->ClipHeight, c.ClipH);
    }
    // An empty clip draws nothing and succeeds.
    s->FillRect(0, 0, 10, 8, 0);
    // The width of -15 from the last case is still in force, so the white fill leaves pixel 0,0 at
    // zero.
    EXPECT_TRUE(s->FillRect(0, 0, 10, 8, ConvertColour(0x00FFFFFF)));
    EXPECT_EQ(s->GetPixel(0, 0), 0u);
}

TEST_P(Clipping, NestedSubSurfacesAreCutAtEveryLevel) {
    Surface* root = CreateSurface(20, 20);
    ASSERT_NE(root, nullptr);
    // A child partly outside the root, a grandchild partly outside the child.
    Surface* child = CreateSubSurface(root, 12, 12, 10, 10);
    // The origin counts from the parent's corner: -3,5 within a child at 12,12 is 9,17 in the
    // root.
    Surface* grandchild = CreateSubSurface(child, -3, 5, 6, 8);
    ASSERT_TRUE(child && grandchild);
    const uint32_t white = ConvertColour(0x00FFFFFF);
    root->FillRect(0, 0, 20, 20, 0);
    ASSERT_TRUE(grandchild->FillRect(0, 0, 6, 8, white));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The grandchild covers root x 9..14, y 17..24; the child starts at 12, the root ends
            // at 20.
            bool inside = x >= 12 && x < 15 && y >= 17 && y < 20;
            ASSERT_EQ(root->GetPixel(x, y), inside ? white : 0u) << x << "," << y;
        }
    // The clip rectangle of every level applies too.
    root->FillRect(0, 0, 20, 20, 0);
    // Two child columns are root columns 12 and 13. The root was cleared first, since the earlier
    // fill had already made column 14 white.
    child->SetClip(0, 0, 2, 10);
    ASSERT_TRUE(grandchild->FillRect(0, 0, 6, 8, white));
    EXPECT_EQ(root->GetPixel(13, 18), white);
    EXPECT_EQ(root->GetPixel(14, 18), 0u);
}

TEST_P(Clipping, SubSurfaceSourceIsTranslatedAndTrimmedToItsRoot) {
    Surface* source = MarkedSource(8, 8);
    Surface* view = CreateSubSurface(source, 5, 6, 6, 6);  // reaches past the source
    Surface* dest = CreateSurface(8, 8);
    ASSERT_TRUE(view && dest);
    const uint32_t background = ConvertColour(0x00FFFFFF);
    dest->FillRect(0, 0, 8, 8, background);
    ASSERT_TRUE(dest->Blit(view, 1, 1, 0, 0, 6, 6));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Only 3 columns and 2 rows of the view lie inside the 8 by 8 source (5..7 and 6..7),
            // so the copy to 1,1 ends before x 4 and y 3.
            bool copied = x >= 1 && x < 4 && y >= 1 && y < 3;
            ASSERT_EQ(dest->GetPixel(x, y), copied ? Marker(x + 4, y + 5) : background)
                << x << "," << y;
        }
}

TEST_P(Clipping, NegativeSourceOriginOrEmptySizeDrawsNothing) {
    Surface* source = MarkedSource(4, 4);
    Surface* dest = CreateSurface(4, 4);
    ShadeMap* map = CreateShadeMap(4, 4);
    ASSERT_TRUE(source && dest && map);
    const uint32_t background = ConvertColour(0x00FFFFFF);
    dest->FillRect(0, 0, 4, 4, background);
    // A negative source origin drops the whole copy instead of trimming it, and that still counts
    // as success.
    EXPECT_TRUE(dest->Blit(source, 0, 0, -1, 0, 4, 4));
    EXPECT_TRUE(dest->BlitKeyed(source, 0, 0, 0, -2, 4, 4));
    EXPECT_TRUE(dest->Blit(source, 0, 0, 0, 0, 0, 4));
    EXPECT_TRUE(dest->Blit(source, 0, 0, 4, 0, 4, 4));  // past the source's right edge
    EXPECT_TRUE(dest->BlitShadeMap(map, 0, 0, -1, 0, 4, 4));
    EXPECT_TRUE(dest->FillRect(0, 0, -5, 4, 0));
    EXPECT_TRUE(dest->ShadeRect(10, 10, 4, 4, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(dest->GetPixel(x, y), background);
    // A destination left of the surface moves the source origin into range.
    EXPECT_TRUE(dest->Blit(source, -1, 0, 0, 0, 4, 4));
    // One column is lost on the left, so the source starts at x = 1.
    EXPECT_EQ(dest->GetPixel(0, 0), Marker(1, 0));
    // Drawing nothing is a success, but a null source is an error.
    EXPECT_FALSE(dest->Blit(nullptr, 0, 0, 0, 0, 1, 1));
}

TEST_P(Clipping, ShadeAndAverageUseTheClippedRectangle) {
    Surface* s = CreateSurface(40, 3);
    ASSERT_NE(s, nullptr);
    const uint32_t pixel = ConvertColour(0x00406080);
    s->FillRect(0, 0, 40, 3, pixel);
    s->SetClip(3, 1, 30, 1);
    // The rectangle reaches past every edge, so the clip alone decides what changes: row 1, x
    // 3..32.
    ASSERT_TRUE(s->ShadeRect(-10, -10, 100, 100, 200));
    for (int x = 0; x < 40; ++x) {
        bool shaded = x >= 3 && x < 33;
        ASSERT_EQ(s->GetPixel(x, 1), shaded ? testing::ExpectedShade(Depth(), pixel, 200) : pixel)
            << x;
        ASSERT_EQ(s->GetPixel(x, 0), pixel);
    }
    int r = 0, g = 0, b = 0;
    // The clip still holds, so the average sees only shaded pixels and must equal that of a single
    // one. Any unshaded pixel taken in would shift it.
    ASSERT_TRUE(s->AverageColour(0, 0, 40, 3, r, g, b));
    int r2 = 0, g2 = 0, b2 = 0;
    ASSERT_TRUE(s->AverageColour(3, 1, 1, 1, r2, g2, b2));
    EXPECT_EQ(r, r2);
    EXPECT_EQ(g, g2);
    EXPECT_EQ(b, b2);
}

TEST_P(Clipping, BlitWithinOneSurfaceOverlapping) {
    Surface* s = MarkedSource(8, 8);
    ASSERT_NE(s, nullptr);
    // The target lies two rows lower in the same pixels. A plain top-down copy would overwrite row
    // 2 with row 0 before reading it, and row 4 would then show row 0 again.
    ASSERT_TRUE(s->Blit(s, 1, 2, 0, 0, 6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(s->GetPixel(x + 1, y + 2), Marker(x, y)) << x << "," << y;
}

// Runs every test above once for each depth in the list, with DepthName supplying the suffix of
// the test name.
INSTANTIATE_TEST_SUITE_P(AllDepths, Clipping, ::testing::ValuesIn(testing::kAllDepths),
                         testing::DepthName);

}  // namespace
}  // namespace tarn
