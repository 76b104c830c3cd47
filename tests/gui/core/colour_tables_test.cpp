/*
 * Checks the shade and alpha tables and the palettes of 8-bit displays, first as bare calculations
 * and then through display start-up. The calculation tests compare the table builders and the fast
 * colour search with direct arithmetic and a full palette search. The TableFiles tests start a
 * display on a palette bitmap they write themselves, then compare the table files on disk with
 * what GetDisplay() holds. The display is shared global state, so a test that starts it twice
 * shuts it down in between, and the files left by the first start are the input of the second.
 */
#include "gui/core/colour_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "display_fixture.h"
#include "gui/core/nearest_colour.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so callers check the size before they look
// at offsets.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// A palette with clusters and exact duplicates, where ties matter.
Palette AwkwardPalette(unsigned seed) {
    // The standard fixes this engine's output, and plain remainders are used instead of a
    // distribution, so a seed gives the same palette with every library.
    std::mt19937 random(seed);
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        // One base serves all three channels, so the entries crowd around eight greys, 0 to 224,
        // each channel at most 4 above its base.
        int base = static_cast<int>(random() % 8) * 32;
        for (int c = 0; c < 3; ++c)
            p[i * 3 + c] = static_cast<uint8_t>(base + static_cast<int>(random() % 5));
    }
    // Entries 200..255 repeat 100..155, which gives searches equal distances to settle.
    for (int i = 200; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            p[i * 3 + c] = p[(i - 100) * 3 + c];  // duplicates of lower entries
    return p;
}

TEST(ColourTables, LinearShadeTableValues) {
    std::vector<uint8_t> table(kShadeTableSize);
    FillLinearShadeTable(table.data());
    // Row i scales value v to i * v / 127, so row 127 changes nothing and row 0 is black.
    EXPECT_EQ(table[127 * 256 + 200], 200);
    EXPECT_EQ(table[0 * 256 + 200], 0);
    EXPECT_EQ(table[254 * 256 + 100], 200);
    // 254 * 200 / 127 is 400, which must stop at 255 and not wrap round in the byte.
    EXPECT_EQ(table[254 * 256 + 200], 255);
    EXPECT_EQ(table[64 * 256 + 255], 64 * 255 / 127);
}

TEST(ColourTables, FastSearchAgreesWithTheFullSearchTiesIncluded) {
    for (const Palette& palette :
         {MakeRampPalette(), MakeGeneratedPalette(), AwkwardPalette(1), AwkwardPalette(2)}) {
        NearestColourFinder finder(palette);
        // The uneven steps sample 37 * 29 * 24 = 25752 colours per palette without always landing
        // on the same low bits.
        for (int r = 0; r < 256; r += 7)
            for (int g = 0; g < 256; g += 9)
                for (int b = 0; b < 256; b += 11)
                    ASSERT_EQ(finder.Find(r, g, b), NearestPaletteIndex(palette, r, g, b))
                        << r << "," << g << "," << b;
    }
}

TEST(ColourTables, EightBitTablesMatchTheStraightforwardBuild) {
    const Palette palette = AwkwardPalette(3);
    std::vector<uint8_t> shade(kShadeTableSize), alpha(kAlphaTableSize);
    BuildShadeTable8(palette, shade.data());
    BuildAlphaTable8(palette, alpha.data());
    for (int i = 0; i < 256; ++i)
        for (int v = 0; v < 256; v += 3) {
            // Each channel is scaled and capped first, and only then is the nearest entry looked
            // up. Multiplying before dividing keeps the fraction until the end.
            int r = std::min(255, i * palette[v * 3] / 127),
                g = std::min(255, i * palette[v * 3 + 1] / 127),
                b = std::min(255, i * palette[v * 3 + 2] / 127);
            ASSERT_EQ(shade[i * 256 + v], NearestPaletteIndex(palette, r, g, b)) << i << " " << v;
        }
    // Both ends, where one side drops out entirely, their neighbours, and the two middle levels.
    for (int k : {0, 1, 7, 8, 14, 15})
        for (int s = 0; s < 256; s += 5)
            for (int d = 0; d < 256; d += 7) {
                int c[3];
                // The two products are divided separately, and the table must round the same way:
                // 100 over 100 at k = 7 gives 46 + 53 = 99, not 100.
                for (int j = 0; j < 3; ++j)
                    c[j] = palette[s * 3 + j] * k / 15 + palette[d * 3 + j] * (15 - k) / 15;
                // The level sits above bit 16, the source index in bits 8..15 and the destination
                // index in bits 0..7.
                ASSERT_EQ(alpha[(k << 16) | (s << 8) | d],
                          NearestPaletteIndex(palette, c[0], c[1], c[2]));
            }
}

class TableFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        dir = fs::path(::testing::TempDir()) / ("tarn-tables-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    // Also runs after a start that failed, so the shutdown has to cope with no running display.
    void TearDown() override {
        ShutdownDisplay();
        fs::remove_all(dir);
    }
    // The table paths are the same on every call, so a second start within a test finds the files
    // of the first.
    bool Start(const std::string& palBitmap) {
        return InitDisplay(&window, DisplayOptions{.Title = "T",
                                                   .PalBitmap = palBitmap,
                                                   .Width = 64,
                                                   .Height = 64,
                                                   .BitDepth = 8,
                                                   .ShadeFile = (dir / "shade.dat").string(),
                                                   .AlphaFile = (dir / "alpha.dat").string()}) !=
               nullptr;
    }
    // An 8-bit palette bitmap whose colour table starts with the given colours.
    fs::path WritePaletteBitmap(const std::string& name, int entries, uint8_t shift) {
        // File header, info header, four bytes per colour, and one row: a single 8-bit pixel
        // padded to four bytes.
        std::vector<uint8_t> bytes(14 + 40 + 4 * entries + 4, 0);
        bytes[0] = 'B', bytes[1] = 'M';
        uint32_t offset = 14 + 40 + 4 * entries;
        // The fields are copied in the machine's own byte order, which is the format's order on a
        // little-endian machine.
        std::memcpy(&bytes[10], &offset, 4);
        uint32_t info = 40, one = 1, used = static_cast<uint32_t>(entries);
        std::memcpy(&bytes[14], &info, 4);
        std::memcpy(&bytes[18], &one, 4);
        std::memcpy(&bytes[22], &one, 4);
        bytes[26] = 1;
        bytes[28] = 8;
        // The number of colours used; without it an 8-bit bitmap is taken to have all 256.
        std::memcpy(&bytes[14 + 32], &used, 4);
        for (int i = 0; i < entries; ++i) {
            // The shift changes blue and red but not green, which is enough to make two bitmaps
            // give different palettes.
            bytes[54 + i * 4] = static_cast<uint8_t>(i + shift);          // blue
            bytes[54 + i * 4 + 1] = static_cast<uint8_t>(255 - i);        // green
            bytes[54 + i * 4 + 2] = static_cast<uint8_t>(i * 2 + shift);  // red
        }
        fs::path path = dir / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir;
    // The display is given this window's address; TearDown shuts it down before the member is
    // destroyed.
    platform::HeadlessWindow window;
};

TEST_F(TableFiles, AreWrittenThenAcceptedWhenThePaletteMatches) {
    fs::path bitmap = WritePaletteBitmap("pal.bmp", 16, 0);
    ASSERT_TRUE(Start(bitmap.string()));
    // A copy, because it is still needed after the display has been shut down and started again.
    const Palette palette = *GetDisplay().CurrentPalette;
    EXPECT_EQ(palette[0], 0);    // red of entry 0 from the bitmap
    EXPECT_EQ(palette[1], 255);  // green
    EXPECT_EQ(palette[17 * 3],
              MakeRampPalette()[17 * 3]);  // beyond the bitmap's 16 entries: the ramp
    std::vector<uint8_t> shade = ReadAll(dir / "shade.dat"), alpha = ReadAll(dir / "alpha.dat");
    // 768 bytes of palette and 256 rows of 256 make 66304; the alpha file has 16 levels of 65536
    // after its palette, 1049344 in all.
    ASSERT_EQ(shade.size(), 66304u);
    ASSERT_EQ(alpha.size(), 1049344u);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), shade.begin()));
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), alpha.begin()));
    EXPECT_TRUE(std::equal(shade.begin() + 768, shade.end(), GetDisplay().ShadeTable.begin()));
    ShutdownDisplay();

    // A marker byte in the file shows the table was read, not rebuilt.
    shade[768 + 5] ^= 0x5A;
    // Only a table byte differs. The palette at the front is unchanged, so the file still matches
    // and is accepted.
    std::ofstream(dir / "shade.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(shade.data()),
               static_cast<std::streamsize>(shade.size()));
    ASSERT_TRUE(Start(bitmap.string()));
    EXPECT_EQ(GetDisplay().ShadeTable[5], shade[768 + 5]);
    // The fade palettes come from the table rows 0, 8, ..., 120.
    const auto& fade = GetDisplay().FadePalettes[15];
    ASSERT_TRUE(fade.has_value());
    // Fade level 15 uses row 15 * 8 = 120; the table gives an index, and the fade colour is the
    // palette entry at that index.
    uint8_t index = GetDisplay().ShadeTable[120 * 256 + 7];
    EXPECT_EQ((*fade)[7 * 3], palette[index * 3]);
}

TEST_F(TableFiles, ForAnotherPaletteOrTooShortAreRebuilt) {
    ASSERT_TRUE(Start(WritePaletteBitmap("one.bmp", 16, 0).string()));
    ShutdownDisplay();
    // With a shift of 9, entry 0 changes from 0,255,0 to 9,255,9, so the files of the first start
    // no longer match.
    fs::path other = WritePaletteBitmap("two.bmp", 16, 9);
    ASSERT_TRUE(Start(other.string()));
    const Palette palette = *GetDisplay().CurrentPalette;
    std::vector<uint8_t> shade = ReadAll(dir / "shade.dat");
    ASSERT_EQ(shade.size(), 66304u);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), shade.begin()));
    ShutdownDisplay();
    // One byte short. The palette at the front still matches, so only the length can cause the
    // rebuild.
    fs::resize_file(dir / "alpha.dat", 1049343);
    ASSERT_TRUE(Start(other.string()));
    EXPECT_EQ(fs::file_size(dir / "alpha.dat"), 1049344u);
}

TEST_F(TableFiles, ThatCannotBeWrittenFailStartUp) {
    fs::path bitmap = WritePaletteBitmap("pal.bmp", 4, 0);
    // The folders of the shade path do not exist and opening a file does not create them. The
    // alpha path is usable, so the shade file alone must stop the start.
    EXPECT_EQ(InitDisplay(&window, DisplayOptions{.Title = "T",
                                                  .PalBitmap = bitmap.string(),
                                                  .Width = 64,
                                                  .Height = 64,
                                                  .BitDepth = 8,
                                                  .ShadeFile = (dir / "no/such/shade.dat").string(),
                                                  .AlphaFile = (dir / "alpha.dat").string()}),
              nullptr);
}

TEST_F(TableFiles, WithoutAPaletteBitmapNoFileIsTouched) {
    ASSERT_TRUE(Start(""));
    EXPECT_FALSE(fs::exists(dir / "shade.dat"));
    EXPECT_FALSE(fs::exists(dir / "alpha.dat"));
    const Display& d = GetDisplay();
    // A linear table would hold 0 here, so 255 shows that no shades were calculated.
    EXPECT_EQ(d.ShadeTable[0], 255);
    EXPECT_EQ(d.ShadeTable[127 * 256 + 3], 255);
    EXPECT_EQ(*d.CurrentPalette, MakeGeneratedPalette());
    // The generated palette: four blacks, then 36 blues, 36 greens, ...
    EXPECT_EQ((*d.CurrentPalette)[4 * 3 + 2], 255 * 1 / 36);
    EXPECT_EQ((*d.CurrentPalette)[39 * 3 + 2], 255);
    EXPECT_EQ((*d.CurrentPalette)[40 * 3 + 1], 7);
    EXPECT_TRUE(SetFadeLevel(3));  // changes nothing: there are no fade palettes
    // The level is checked even when there is nothing to change.
    EXPECT_FALSE(SetFadeLevel(16));
}

TEST(Palettes, RampEntries) {
    Palette p = MakeRampPalette();
    EXPECT_EQ(p[255 * 3], 255);
    EXPECT_EQ(p[255 * 3 + 1], 255);
    EXPECT_EQ(p[255 * 3 + 2], 255);
    // The index packs red in the top three bits, green in the next three and blue in the last two,
    // so blue 1 is 255 / 3 = 85.
    EXPECT_EQ(p[0b00100101 * 3], 36);      // red 1 -> 255/7
    EXPECT_EQ(p[0b00100101 * 3 + 1], 36);  // green 1
    EXPECT_EQ(p[0b00100101 * 3 + 2], 85);  // blue 1
}

}  // namespace
}  // namespace tarn
