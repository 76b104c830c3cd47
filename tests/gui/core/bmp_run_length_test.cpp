// Run-length bitmaps (8 and 4 bits per pixel) read as their uncompressed forms.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gui/core/bmp_decoder.h"
#include "image_files.h"

namespace tarn {
namespace {

using testing::MakeBmp;
using testing::MakeRunLengthBmp;

// The expected pictures as palette indexes, rows top to bottom. MakeBmp's grey
// table gives index i the grey i * 255 / (entries - 1), and its colour
// function reads the index back from the red channel.
constexpr std::array<std::array<int, 8>, 4> kPicture8 = {{
    {0, 0, 0, 0, 0, 0, 12, 12},
    {0, 0, 0, 11, 11, 0, 0, 0},
    {10, 10, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 5, 7, 8, 9, 6},
}};
constexpr std::array<std::array<int, 7>, 3> kPicture4 = {{
    {0, 0, 10, 11, 12, 0, 0},
    {8, 9, 8, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 6, 7},
}};

uint32_t Picture8(int x, int y) {
    return static_cast<uint32_t>(kPicture8[y][x]) * 0x010101u;
}
uint32_t Picture4(int x, int y) {
    return static_cast<uint32_t>(kPicture4[y][x] * 17) * 0x010101u;
}

// Both streams start at the bottom row.
const std::vector<uint8_t> kStream8 = {
    0x04, 0x05,                          // four of 5
    0x00, 0x03, 0x07, 0x08, 0x09, 0x00,  // three literal pixels and their padding
    0x01, 0x06, 0x00, 0x00,              // one 6, end of line
    0x02, 0x0A, 0x00, 0x00,              // two of 10, end of line
    0x00, 0x02, 0x03, 0x00,              // move right 3
    0x02, 0x0B,                          // two of 11
    0x00, 0x02, 0x01, 0x01,              // move right 1 and up 1, to x = 6 of the top row
    0x02, 0x0C,                          // two of 12
    0x00, 0x01,                          // end of bitmap
};
const std::vector<uint8_t> kStream4 = {
    0x00, 0x05, 0x12, 0x34, 0x50, 0x00,  // five literal pixels: three bytes and the padding
    0x02, 0x67, 0x00, 0x00,              // 6 and 7 taking turns, end of line
    0x03, 0x89, 0x00, 0x00,              // 8 9 8, end of line
    0x00, 0x02, 0x02, 0x00,              // move right 2
    0x00, 0x03, 0xAB, 0xC0,              // three literal pixels, already on a 16-bit boundary
    0x00, 0x01,                          // end of bitmap
};

void ExpectSamePixels(const std::vector<uint8_t>& compressed, const std::vector<uint8_t>& plain) {
    auto fromRuns = DecodeBmp(compressed.data(), compressed.size());
    auto fromPlain = DecodeBmp(plain.data(), plain.size());
    ASSERT_TRUE(fromRuns);
    ASSERT_TRUE(fromPlain);
    EXPECT_EQ(fromRuns->Width, fromPlain->Width);
    EXPECT_EQ(fromRuns->Height, fromPlain->Height);
    EXPECT_EQ(fromRuns->Rgb, fromPlain->Rgb);
}

TEST(BmpRunLength, EightAndFourBitStreamsGiveTheUncompressedPixels) {
    ExpectSamePixels(MakeRunLengthBmp(8, 4, 8, kStream8), MakeBmp(8, 4, 8, false, Picture8));
    ExpectSamePixels(MakeRunLengthBmp(7, 3, 4, kStream4), MakeBmp(7, 3, 4, false, Picture4));
}

TEST(BmpRunLength, PixelsPastTheEdgesAreDroppedAndAMissingEndEndsThePicture) {
    // A run longer than the line, a move beyond the top, no end-of-bitmap code.
    const std::vector<uint8_t> stream = {0x0A, 0x03, 0x00, 0x00, 0x02, 0x04,
                                         0x00, 0x02, 0x00, 0x09, 0x05, 0x07};
    const std::vector<uint8_t> file = MakeRunLengthBmp(4, 3, 8, stream);
    auto image = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(image);
    const std::vector<uint8_t> want = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // top row: untouched
        4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0,  // middle row: two of 4
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // bottom row: the run of ten, cut at four
    };
    EXPECT_EQ(image->Rgb, want);
    const std::vector<uint8_t> unended = MakeRunLengthBmp(4, 3, 8, {0x02, 0x04});
    EXPECT_TRUE(DecodeBmp(unended.data(), unended.size()));
}

TEST(BmpRunLength, DamagedStreamsAndWrongHeadersAreRefused) {
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
    };
    std::vector<uint8_t> topDown = MakeRunLengthBmp(8, 4, 8, kStream8);
    topDown[22] = 0xFC, topDown[23] = 0xFF, topDown[24] = 0xFF, topDown[25] = 0xFF;  // height -4
    std::vector<uint8_t> wrongDepth = MakeRunLengthBmp(7, 3, 4, kStream4);
    wrongDepth[30] = 1;  // the 8-bit code on a 4-bit bitmap
    const Case cases[] = {
        {"a lone byte", MakeRunLengthBmp(8, 4, 8, {0x04, 0x05, 0x03})},
        {"a cut move", MakeRunLengthBmp(8, 4, 8, {0x00, 0x02, 0x03})},
        {"a cut literal run", MakeRunLengthBmp(8, 4, 8, {0x00, 0x05, 0x01, 0x02})},
        {"a cut 4-bit literal run", MakeRunLengthBmp(7, 3, 4, {0x00, 0x05, 0x12, 0x34})},
        {"top-down rows", topDown},
        {"a code for another depth", wrongDepth},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeBmp(c.File.data(), c.File.size())) << c.What;
}

}  // namespace
}  // namespace tarn
