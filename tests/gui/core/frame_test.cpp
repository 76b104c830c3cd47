#include <gtest/gtest.h>

#include "display_fixture.h"
#include "gui/core/timer.h"

namespace tarn {
namespace {

using testing::DisplayFixture;

class FrameAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(FrameAtDepth, StartsDrawsAFrameAndShutsDownTwice) {
    DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(GetParam()));
    const Display& d = GetDisplay();
    EXPECT_TRUE(d.Initialised);
    EXPECT_EQ(d.Format.BitDepth, GetParam());
    ASSERT_NE(d.SystemFont, nullptr);
    EXPECT_EQ(d.SystemFont->Height, 16);
    EXPECT_EQ(d.SystemFont->CharWidth('A'), 8);
    fixture.Window.MoveMouse(100, 100);
    EXPECT_TRUE(PumpFrame());
    EXPECT_GE(fixture.Window.PresentCount(), 1);
    // The pointer's white inside is drawn just below and right of its tip.
    EXPECT_EQ(fixture.Window.PresentedRgb(101, 103) & 0xF0F0F0, 0xF0F0F0u);
    ShutdownDisplay();
    ShutdownDisplay();
    EXPECT_FALSE(GetDisplay().Initialised);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, FrameAtDepth, ::testing::ValuesIn(testing::kAllDepths));

}  // namespace
}  // namespace tarn
