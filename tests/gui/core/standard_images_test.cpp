/*
 * Checks the built-in shade maps and mouse pointer of a started display, the reloading of surfaces
 * from their source, and the palette fade of an 8-bit display. The first three tests start their
 * own DisplayFixture at a chosen depth and size, while the fade test uses the one held by
 * DepthTest. The tests then read the results through the global GetDisplay(), so the fixture stays
 * in scope for as long as pointers taken from the display are used.
 */
#include "gui/core/standard_images.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "depth_fixture.h"
#include "gui/core/image_surface.h"
#include "image_files.h"

namespace tarn {
namespace {

TEST(StandardImages, SlotsHoldTheArrowsAndTheCross) {
    testing::DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(32, 100, 100));
    const auto& maps = GetDisplay().StandardShadeMaps;
    for (ShadeMap* map : maps) {
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->Width, 16);
        EXPECT_EQ(map->TypeId(), 7);
    }
    EXPECT_EQ(maps[0]->At(7, 2), 79);
    EXPECT_EQ(maps[0]->At(0, 13), 118);
    // Slot 0 is the reference. Slot 1 is its top-to-bottom mirror, so maps[1] at (7, 13) has to
    // equal maps[0] at (7, 2), which is 79. Slots 2 and 3 repeat slots 0 and 1.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(maps[1]->At(x, y), maps[0]->At(x, 15 - y));
            ASSERT_EQ(maps[2]->At(x, y), maps[0]->At(x, y));
            ASSERT_EQ(maps[3]->At(x, y), maps[1]->At(x, y));
            ASSERT_EQ(maps[4]->At(x, y), maps[4]->At(15 - x, y));  // symmetric both ways
            ASSERT_EQ(maps[4]->At(x, y), maps[4]->At(x, 15 - y));
            ASSERT_EQ(maps[5]->At(x, y), 127);  // the empty slots are unchanged shading
        }
    EXPECT_EQ(maps[4]->At(3, 2), 11);
    EXPECT_EQ(maps[4]->At(7, 7), 25);
    EXPECT_EQ(maps[4]->At(7, 8), 25);
    EXPECT_EQ(maps[4]->At(0, 0), 127);
}

TEST(StandardImages, DefaultPointerIsWhiteWithADarkOutlineOnTheColourKey) {
    testing::DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(24, 100, 100));
    const Display& d = GetDisplay();
    Surface* pointer = d.DefaultPointer;
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(d.CurrentPointer, pointer);
    EXPECT_EQ(pointer->Width, 11);
    EXPECT_EQ(pointer->Height, 23);
    EXPECT_EQ(pointer->GetPixel(0, 0), 0x404040u);  // outline: 255 * 32 / 127
    EXPECT_EQ(pointer->GetPixel(1, 0), 0u);         // outside: black, the colour key
    EXPECT_EQ(pointer->GetPixel(1, 2), 0xFFFFFFu);  // inside
    EXPECT_EQ(pointer->GetPixel(9, 22), 0x404040u);
    EXPECT_EQ(pointer->ColourKey, 0u);
    const auto& pattern = PointerPattern();
    // The pattern is stored row by row with 11 values to a row, so this index is x 10, y 10.
    EXPECT_EQ(pattern[10 * 11 + 10], 32);
    EXPECT_EQ(pattern[10 * 11 + 5], 127);
}

TEST(Restoring, EverySurfaceKindIsRestoredAndTheMessageShown) {
    testing::DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(32, 300, 200));
    std::string path = ::testing::TempDir() + "restore" + std::to_string(getpid()) + ".bmp";
    testing::WriteFile(path, testing::MakeBmp(8, 8, 24, false, [](int, int) { return 0x00FF00u; }));
    ImageSurface* image = LoadImageFile(path, false);
    ASSERT_NE(image, nullptr);
    // Blacking out the picture in memory means that green read back after RestoreAll() can only
    // have come from the file.
    image->FillRect(0, 0, 8, 8, 0);
    ASSERT_TRUE(RestoreAll());
    EXPECT_EQ(image->GetPixel(3, 3), 0x00FF00u);
    // "Restoring interface ..." in white on the primary surface, from (10, 10).
    Surface* primary = GetDisplay().Primary.get();
    int white = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 200; ++x) white += primary->GetPixel(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 50);
    // A picture whose file is gone cannot be restored.
    std::filesystem::remove(path);
    EXPECT_FALSE(RestoreAll());
    // A count of exactly one also shows that the earlier, successful restore raised no message
    // box.
    ASSERT_EQ(fixture.Window.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.Window.MessageBoxes()[0].Text, "Error Restoring Surfaces!");
    EXPECT_EQ(fixture.Window.MessageBoxes()[0].Caption, "Toolkit Test");
}

using EightBitFade = testing::DepthTest;

TEST_P(EightBitFade, SelectsTheFadePaletteOnThePrimarySurface) {
    HideCursor();
    Surface* back = GetDisplay().BackBuffer.get();
    // At this depth the converted colour is a palette index, which is why it can pick a column of
    // ShadeTable below.
    const uint32_t white = ConvertColour(0x00FFFFFF);
    back->FillRect(0, 0, back->Width, back->Height, white);
    ASSERT_TRUE(PumpFrame());
    EXPECT_EQ(Fixture.Window.PresentedRgb(5, 5), 0xFFFFFFu);
    ASSERT_TRUE(SetFadeLevel(4));
    ASSERT_TRUE(PumpFrame());
    // Level 4 shows entry v as entry ShadeTable[32][v].
    const Palette& palette = *GetDisplay().CurrentPalette;
    uint8_t faded = GetDisplay().ShadeTable[32 * 256 + white];
    uint32_t expected =
        (palette[faded * 3] << 16) | (palette[faded * 3 + 1] << 8) | palette[faded * 3 + 2];
    EXPECT_EQ(Fixture.Window.PresentedRgb(5, 5), expected);
    EXPECT_EQ(back->GetPixel(5, 5), white);  // the pixels themselves are not shaded
}

// Only depth 8 is run, because the test treats pixels as palette indices.
INSTANTIATE_TEST_SUITE_P(Palette, EightBitFade, ::testing::Values(8), testing::DepthName);

}  // namespace
}  // namespace tarn
