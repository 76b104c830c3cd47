/*
 * Checks how a back buffer's bit count and channel masks become a PixelFormat, and how
 * ConvertColour turns a colour into a device pixel for that format. The first test calls
 * DetectPixelFormat directly; the others go through display start-up, scripting what the fixture's
 * window reports before InitDisplay or Start reads it. ConvertColour takes no display argument: it
 * works from the shared display state, so each test first brings that state to the depth it needs
 * or shuts it down.
 */
#include "gui/core/pixel_format.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace tarn {
namespace {

struct FormatCase {
    platform::BackBufferFormat Description;
    bool Ok;
    // Can differ from the bit count: two 16-bit layouts give 15 with green mask 0x03E0 (five bits)
    // and 16 with 0x07E0 (six bits). 0 stands for a layout without a supported depth.
    int Depth;
};

TEST(PixelFormat, DetectsDepthFromTheBackBufferMasks) {
    const FormatCase cases[] = {
        {{8, 0, 0, 0, true}, true, 8},
        {{4, 0, 0, 0, true}, true, 4},
        {{16, 0x7C00, 0x03E0, 0x001F, true}, true, 15},
        {{16, 0xF800, 0x07E0, 0x001F, true}, true, 16},
        {{24, 0xFF0000, 0x00FF00, 0x0000FF, true}, true, 24},
        {{32, 0xFF0000, 0x00FF00, 0x0000FF, true}, true, 32},
        {{12, 0xF00, 0x0F0, 0x00F, true}, true, 0},
        {{32, 0, 0, 0, false}, false, 0},
    };
    for (const FormatCase& c : cases) {
        PixelFormat format;
        // The return value and the depth are separate results: the 12-bit layout returns true yet
        // leaves depth 0.
        EXPECT_EQ(DetectPixelFormat(c.Description, format), c.Ok) << c.Description.BitCount;
        EXPECT_EQ(format.BitDepth, c.Depth) << c.Description.BitCount;
    }
    PixelFormat format;
    DetectPixelFormat({16, 0xF800, 0x07E0, 0x001F, true}, format);
    // Masks are kept shifted down to bit 0: 0xF800 >> 11 is 31 and 0x07E0 >> 5 is 63.
    EXPECT_EQ(format.RedMask, 31);
    EXPECT_EQ(format.RedShift, 11);
    EXPECT_EQ(format.GreenMask, 63);
    EXPECT_EQ(format.GreenShift, 5);
    EXPECT_EQ(format.BlueMask, 31);
    EXPECT_EQ(format.BlueShift, 0);
}

TEST(PixelFormat, DepthActuallyDetectedWinsOverTheRequestedOne) {
    testing::DisplayFixture fixture;
    fixture.Window.ReportBackBuffer(platform::StandardBackBufferFormat(24));
    ASSERT_TRUE(fixture.Start(32));
    EXPECT_EQ(GetDisplay().Format.BitDepth, 24);
    EXPECT_EQ(fixture.Screen->BitDepth(), 24);
    EXPECT_TRUE(PumpFrame());
}

TEST(PixelFormat, UnsupportedDepthFailsStartUpWithoutAMessage) {
    testing::DisplayFixture fixture;
    fixture.Window.ReportBackBuffer({12, 0xF00, 0x0F0, 0x00F, true});
    // Detection accepts this layout with depth 0, so it is start-up that refuses it, silently,
    // unlike the failed open in the next test.
    EXPECT_EQ(InitDisplay(&fixture.Window, DisplayOptions{.Title = "T", .BitDepth = 12}), nullptr);
    EXPECT_TRUE(fixture.Window.MessageBoxes().empty());
    ShutdownDisplay();
    EXPECT_FALSE(fixture.Window.IsOpen());
}

TEST(PixelFormat, WindowThatCannotOpenReportsCodeOne) {
    testing::DisplayFixture fixture;
    fixture.Window.FailOpen(true);
    EXPECT_EQ(InitDisplay(&fixture.Window, DisplayOptions{.Title = "Title"}), nullptr);
    ASSERT_EQ(fixture.Window.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.Window.MessageBoxes()[0].Caption, "Title");
    EXPECT_EQ(fixture.Window.MessageBoxes()[0].Text, "DirectDraw Init Failed. Error(1) ");
}

struct ConvertCase {
    int Depth;
    uint32_t Colour;
    uint32_t Pixel;
};

TEST(ConvertColour, GivesTheDevicePixelOfEveryRgbDepth) {
    // Colours hold red in the low byte, device pixels hold it highest. Blue 0xC0 at depth 16
    // becomes 0xC0 >> 3 = 0x18 in the low five bits.
    const ConvertCase cases[] = {
        {15, 0x00C00000, 0x0018},     {15, 0x000000FF, 0x7C00},     {15, 0x0000FF00, 0x03E0},
        {15, 0x00FFFFFF, 0x7FFF},     {16, 0x00C00000, 0x0018},     {16, 0x000000FF, 0xF800},
        {16, 0x0000FF00, 0x07E0},     {16, 0x00FFFFFF, 0xFFFF},     {24, 0x00C00000, 0x000000C0},
        {24, 0x00123456, 0x00563412}, {32, 0x00C00000, 0x000000C0}, {32, 0x00123456, 0x00563412},
    };
    for (const ConvertCase& c : cases) {
        testing::DisplayFixture fixture;
        ASSERT_TRUE(fixture.Start(c.Depth, 64, 64));
        EXPECT_EQ(ConvertColour(c.Colour), c.Pixel) << c.Depth << " " << std::hex << c.Colour;
    }
}

TEST(ConvertColour, EightBitPicksTheNearestPaletteEntryLowestOnTies) {
    testing::DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(8, 64, 64));  // the generated palette
    const Palette& palette = *GetDisplay().CurrentPalette;
    EXPECT_EQ(ConvertColour(0), 0u);  // four blacks: the first wins
    EXPECT_EQ(ConvertColour(0x00FFFFFF), 255u);
    for (uint32_t colour : {0x00102030u, 0x00C00000u, 0x007F7F7Fu, 0x0000FF00u, 0x00808000u}) {
        uint8_t expected = NearestPaletteIndex(palette, static_cast<int>(colour & 0xFF),
                                               static_cast<int>((colour >> 8) & 0xFF),
                                               static_cast<int>((colour >> 16) & 0xFF));
        EXPECT_EQ(ConvertColour(colour), expected) << std::hex << colour;
    }
}

TEST(ConvertColour, WithoutADisplayTheColourIsUnchanged) {
    // The display outlives a single test, so it is cleared here first.
    ShutdownDisplay();
    EXPECT_EQ(ConvertColour(0x00123456), 0x00123456u);
}

}  // namespace
}  // namespace tarn
