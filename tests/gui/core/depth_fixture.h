// A display at one depth (8-bit with the ramp palette and real tables) and the
// reference arithmetic of the pixel layouts, for pixel-exact checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display_fixture.h"

namespace tarn::testing {

struct Channels {
    int R = 0, G = 0, B = 0;
    bool operator==(const Channels&) const = default;
};

// The channels of a device pixel at the channel's own width (8-bit: the palette entry).
Channels DecodePixel(int depth, uint32_t pixel);
// ShadeTable arithmetic per depth (8-bit: the table itself).
uint32_t ExpectedShade(int depth, uint32_t pixel, int level);
// BlitAlpha arithmetic per depth.
uint32_t ExpectedBlend(int depth, uint32_t source, uint32_t dest, int alpha);

class DepthTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    int Depth() const { return GetParam(); }

    DisplayFixture Fixture;
    std::filesystem::path TableDir;
};

std::string DepthName(const ::testing::TestParamInfo<int>& info);

}  // namespace tarn::testing
