/*
 * Starts a display at the depth each test asks for and works out, in slow plain arithmetic, the
 * pixel that shading or blending should leave there. The expected values split a pixel with
 * DecodePixel, treat each channel at its own width and pack it again in the same layout. At depth
 * 8 they read the running display's palette and tables instead, so they are valid only between
 * SetUp and TearDown.
 */
#include "depth_fixture.h"

#include <unistd.h>

#include <algorithm>

namespace tarn::testing {

Channels DecodePixel(int depth, uint32_t p) {
    switch (depth) {
        case 8: {
            const Palette& palette = *GetDisplay().CurrentPalette;
            return {palette[p * 3], palette[p * 3 + 1], palette[p * 3 + 2]};
        }
        case 15:
            return {static_cast<int>((p >> 10) & 31), static_cast<int>((p >> 5) & 31),
                    static_cast<int>(p & 31)};
        case 16:
            return {static_cast<int>((p >> 11) & 31), static_cast<int>((p >> 5) & 63),
                    static_cast<int>(p & 31)};
        default:
            // Serves 24 and 32 bits alike; the top byte is dropped here, and the callers put it
            // back for 32.
            return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                    static_cast<int>(p & 255)};
    }
}

uint32_t ExpectedShade(int depth, uint32_t p, int level) {
    // The cap is the channel's own maximum: a 5-bit 25 at level 200 gives 39 and must stop at 31,
    // or it would spill into the next channel.
    auto s = [level](int v, int cap) {
        return static_cast<uint32_t>(std::min(cap, std::min(255, level * v / 127)));
    };
    Channels c = DecodePixel(depth, p);
    switch (depth) {
        case 8:
            return GetDisplay().ShadeTable[static_cast<size_t>(level) * 256 + p];
        case 15:
            return (s(c.R, 31) << 10) | (s(c.G, 31) << 5) | s(c.B, 31);
        case 16:
            return (s(c.R, 31) << 11) | (s(c.G, 63) << 5) | s(c.B, 31);
        case 24:
            return (s(c.R, 255) << 16) | (s(c.G, 255) << 8) | s(c.B, 255);
        default:
            return (p & 0xFF000000u) | (s(c.R, 255) << 16) | (s(c.G, 255) << 8) | s(c.B, 255);
    }
}

uint32_t ExpectedBlend(int depth, uint32_t source, uint32_t dest, int a) {
    // The table has 16 levels, so only the upper four bits of alpha count: 200 selects level 12.
    if (depth == 8)
        return GetDisplay().AlphaTable[(static_cast<size_t>(a >> 4) << 16) | (source << 8) | dest];
    auto blend = [a](int s, int d) {
        int diff = (s - d) * a;
        // C++ division rounds towards zero, so negative steps are rounded down by hand: from 20
        // towards 10 at alpha 100, -1000 / 256 becomes -4, not -3, and the result is 16.
        int step = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);  // floor
        return static_cast<uint32_t>(d + step);
    };
    Channels s = DecodePixel(depth, source), d = DecodePixel(depth, dest);
    switch (depth) {
        case 15:
            return (blend(s.R, d.R) << 10) | (blend(s.G, d.G) << 5) | blend(s.B, d.B);
        case 16:
            return (blend(s.R, d.R) << 11) | (blend(s.G, d.G) << 5) | blend(s.B, d.B);
        case 24:
            return (blend(s.R, d.R) << 16) | (blend(s.G, d.G) << 8) | blend(s.B, d.B);
        default:
            // The top byte comes from the destination, not the source.
            return (dest & 0xFF000000u) | (blend(s.R, d.R) << 16) | (blend(s.G, d.G) << 8) |
                   blend(s.B, d.B);
    }
}

void DepthTest::SetUp() {
    TableDir =
        std::filesystem::path(::testing::TempDir()) / ("tarn-depth-" + std::to_string(getpid()));
    std::filesystem::create_directories(TableDir);
    if (Depth() == 8) {
        // A palette bitmap that does not exist leaves the 3-3-2 ramp, with real tables.
        ASSERT_TRUE(Fixture.Start(8, 200, 150, (TableDir / "missing.bmp").string(),
                                  (TableDir / "shade.dat").string(),
                                  (TableDir / "alpha.dat").string()));
    } else {
        ASSERT_TRUE(Fixture.Start(Depth(), 200, 150));
    }
}

void DepthTest::TearDown() {
    Fixture.Stop();
    // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(TableDir, ignored);
}

std::string DepthName(const ::testing::TestParamInfo<int>& info) {
    return "Depth" + std::to_string(info.param);
}

}  // namespace tarn::testing
