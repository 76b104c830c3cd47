/*
 * Checks the bitmap and JPEG decoders, the surfaces loaded through them and the built-in bitmap
 * resources. A colour function draws each test picture into a file image, and the same function
 * then supplies the expected pixels, exactly for bitmaps and within a tolerance for JPEG. The
 * decoder tests compare plain RGB bytes, while the surface tests run at each display depth and
 * compare through ConvertColour.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "depth_fixture.h"
#include "gui/core/bitmap_resources.h"
#include "gui/core/bmp_decoder.h"
#include "gui/core/image_surface.h"
#include "gui/core/jpeg_decoder.h"
#include "image_files.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::MakeBmp;
using testing::MakeJpeg;
using testing::WriteFile;

// Red, green, blue and white blocks of 8 x 8 in a 16 x 16 picture, so swapped channels, rows or
// columns all change the result. Anything beyond that size is white on the lower right.
uint32_t Quadrants(int x, int y) {
    if (x < 8 && y < 8) return 0xFF0000;
    if (y < 8) return 0x00FF00;
    if (x < 8) return 0x0000FF;
    return 0xFFFFFF;
}
// Column x is grey 17 * x, from 0 to 255 over 16 columns, which are exactly the 16 greys of a
// 4-bit colour table. A column above 15 would carry into the next channel.
uint32_t GreyRamp(int x, int) {
    return static_cast<uint32_t>(x * 17) * 0x010101u;
}

// Pixels are three bytes in the order red, green, blue, with the top row first and no padding
// between rows.
uint32_t RgbAt(const DecodedImage& image, int x, int y) {
    const uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
}

TEST(BmpDecoder, ReadsEveryDepthBothRowOrders) {
    struct Case {
        int Bits;
        bool TopDown;
        uint32_t (*Colour)(int, int);
    };
    const Case cases[] = {{24, false, Quadrants}, {24, true, Quadrants}, {32, false, Quadrants},
                          {16, false, Quadrants}, {8, false, GreyRamp},  {4, true, GreyRamp},
                          {1, false, Quadrants}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = MakeBmp(16, 16, c.Bits, c.TopDown, c.Colour);
        auto image = DecodeBmp(file.data(), file.size());
        ASSERT_TRUE(image) << c.Bits;
        ASSERT_EQ(image->Width, 16);
        ASSERT_EQ(image->Height, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t want = c.Colour(x, y);
                // A full channel survives the 5 bits: 0xFF becomes 0xF8, and 0xF8 >> 5 = 7 fills
                // the low bits again.
                if (c.Bits == 16)
                    want &= 0xF8F8F8, want |= (want >> 5) & 0x070707;  // 5 bits scaled back
                if (c.Bits <= 8) {
                    // Repeats the rounding MakeBmp does when it picks a table entry from the red
                    // channel. At 1 bit, red and white become index 1 and so white, while green
                    // and blue become black.
                    int entries = 1 << c.Bits,
                        index = static_cast<int>((want >> 16) & 0xFF) * (entries - 1) / 255;
                    want = static_cast<uint32_t>(index * 255 / (entries - 1)) * 0x010101u;
                }
                ASSERT_EQ(RgbAt(*image, x, y), want) << c.Bits << " " << x << "," << y;
            }
    }
}

TEST(BmpDecoder, RefusesDamagedAndForeignFiles) {
    std::vector<uint8_t> good = MakeBmp(16, 16, 24, false, Quadrants);
    // The headers are whole, but the last stored row is 10 bytes short.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    // Ends inside the 40-byte info header, just after the bit count.
    std::vector<uint8_t> header(good.begin(), good.begin() + 30);
    std::vector<uint8_t> notImage = {'h', 'e', 'l', 'l', 'o'};
    // A row this wide would need over 6 GB, far more than the file holds.
    std::vector<uint8_t> huge = good;
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    // Run-length compression goes with 8 or 4 bits per pixel, so the mark contradicts this 24-bit
    // picture.
    std::vector<uint8_t> rle = good;
    rle[30] = 1;  // run-length compression
    for (const auto& bytes : {truncated, header, notImage, huge, rle})
        EXPECT_FALSE(DecodeBmp(bytes.data(), bytes.size()));
    EXPECT_FALSE(DecodeBmp(nullptr, 0));
    EXPECT_FALSE(DecodeBmpFile("/no/such/file.bmp"));
}

TEST(JpegDecoder, DecodesColourAndGreyscaleAsThreeComponents) {
    fs::path dir = fs::path(::testing::TempDir());
    // The process id keeps apart the files of test processes that run at the same time.
    std::string colourPath = (dir / ("c" + std::to_string(getpid()) + ".jpg")).string();
    std::string greyPath = (dir / ("g" + std::to_string(getpid()) + ".jpg")).string();
    WriteFile(colourPath, MakeJpeg(16, 16, false, Quadrants));
    WriteFile(greyPath, MakeJpeg(16, 16, true, GreyRamp));
    auto colour = DecodeJpegFile(colourPath);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->Width, 16);
    EXPECT_EQ(colour->Rgb.size(), 16u * 16 * 3);
    // JPEG loses detail, so each channel may differ by up to 12.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                         static_cast<int>((b >> shift) & 0xFF)) > 12)
                return false;
        return true;
    };
    // One point well inside each quadrant, away from the borders, where the compression mixes
    // neighbouring colours.
    for (auto [x, y] : {std::pair{2, 2}, {12, 2}, {2, 12}, {12, 12}})
        EXPECT_TRUE(near(RgbAt(*colour, x, y), Quadrants(x, y)))
            << std::hex << RgbAt(*colour, x, y);
    auto grey = DecodeJpegFile(greyPath);
    ASSERT_TRUE(grey);
    // A greyscale file is also handed out as three bytes per pixel, so callers need no second
    // layout.
    EXPECT_EQ(grey->Rgb.size(), 16u * 16 * 3);
    // Column 10 of the ramp is grey 170; red and blue must agree, as the one component is
    // repeated.
    uint32_t p = RgbAt(*grey, 10, 3);
    EXPECT_EQ(p >> 16, p & 0xFF);
    EXPECT_TRUE(near(p, GreyRamp(10, 3)));
    fs::remove(colourPath);
    fs::remove(greyPath);
}

TEST(JpegDecoder, DamagedFilesFailCleanly) {
    std::vector<uint8_t> good = MakeJpeg(64, 64, false, Quadrants);
    fs::path path = fs::path(::testing::TempDir()) / ("bad" + std::to_string(getpid()) + ".jpg");
    // Half a file, the first 20 bytes, plain text and nothing at all. The first still begins with
    // proper headers, and libjpeg by itself only warns when the data ends early, so the decoder
    // has to turn that into a failure.
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        {}};
    for (const auto& bytes : damaged) {
        WriteFile(path.string(), bytes);
        EXPECT_FALSE(DecodeJpegFile(path.string())) << bytes.size();
    }
    EXPECT_FALSE(DecodeJpegFile("/no/such/file.jpg"));
    fs::remove(path);
}

class ImageSurfaces : public testing::DepthTest {};

TEST_P(ImageSurfaces, LoadFilesAndResourcesIntoSurfacesAndRestoreThem) {
    std::string bmp = (TableDir / "q.bmp").string(), jpg = (TableDir / "q.jpg").string();
    WriteFile(bmp, MakeBmp(16, 16, 24, false, Quadrants));
    WriteFile(jpg, MakeJpeg(16, 16, false, Quadrants));
    // The second argument chooses the decoder: false for a bitmap, true for a JPEG.
    ImageSurface* fromBmp = LoadImageFile(bmp, false);
    ASSERT_NE(fromBmp, nullptr);
    EXPECT_EQ(fromBmp->TypeId(), 2);
    EXPECT_EQ(fromBmp->SourceKind, ImageSurface::kBmpFile);
    EXPECT_EQ(fromBmp->GetPixel(1, 1), ConvertColour(0x000000FF));  // red as 0x00BBGGRR
    EXPECT_EQ(fromBmp->GetPixel(12, 12), ConvertColour(0x00FFFFFF));
    EXPECT_EQ(fromBmp->ColourKey, ConvertColour(0));
    // Wipes the surface so that the check after Restore cannot pass on the old pixels. The file
    // must still be there, as it is the source.
    fromBmp->FillRect(0, 0, 16, 16, 0);
    EXPECT_TRUE(fromBmp->Restore());
    EXPECT_EQ(fromBmp->GetPixel(1, 1), ConvertColour(0x000000FF));

    ImageSurface* fromJpeg = LoadImageFile(jpg, true);
    ASSERT_NE(fromJpeg, nullptr);
    EXPECT_EQ(fromJpeg->SourceKind, ImageSurface::kJpegFile);
    EXPECT_EQ(fromJpeg->Width, 16);

    // The banner is 480 x 100 and both textures are 800 x 600. Restoring must work for resources
    // as well as for files.
    for (uint16_t id : {kBannerBitmap, kBlueTextureBitmap, kGreyTextureBitmap}) {
        ImageSurface* resource = LoadImageResource(id);
        ASSERT_NE(resource, nullptr) << id;
        EXPECT_EQ(resource->SourceKind, ImageSurface::kBitmapResource);
        EXPECT_EQ(resource->Width, id == kBannerBitmap ? 480 : 800);
        EXPECT_EQ(resource->Height, id == kBannerBitmap ? 100 : 600);
        EXPECT_TRUE(resource->Restore());
    }
    // A name made of # and a number means a resource, not a file on disk.
    ImageSurface* byName = LoadImageFile("#102", false);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->ResourceId, kBlueTextureBitmap);

    EXPECT_EQ(LoadImageFile((TableDir / "missing.bmp").string(), false), nullptr);
    EXPECT_EQ(LoadImageFile(bmp, true), nullptr);  // a bitmap is not a JPEG
    // An unknown resource id gives null, as a missing file does.
    EXPECT_EQ(LoadImageResource(999), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, ImageSurfaces, ::testing::ValuesIn(testing::kAllDepths),
                         testing::DepthName);

TEST(BitmapResources, TexturesLookTheirPart) {
    auto blue = BitmapResource(kBlueTextureBitmap, "");
    auto grey = BitmapResource(kGreyTextureBitmap, "");
    ASSERT_TRUE(blue && grey);
    // Channel totals: the first index is 0 for the blue texture and 1 for the grey, the second is
    // red, green or blue.
    uint64_t sum[2][3] = {};
    // One index walks both pictures, which relies on their having the same size.
    for (size_t i = 0; i < blue->Rgb.size(); ++i)
        sum[0][i % 3] += blue->Rgb[i], sum[1][i % 3] += grey->Rgb[i];
    EXPECT_GT(sum[0][2], sum[0][0]);  // bluish: more blue than red
    // Red and blue may differ by less than a twentieth of the red total.
    EXPECT_LT(std::max(sum[1][0], sum[1][2]) - std::min(sum[1][0], sum[1][2]),
              sum[1][0] / 20);  // grey
    // Not flat: a texture.
    EXPECT_NE(RgbAt(*blue, 10, 10), RgbAt(*blue, 400, 300));
    // The texture's edges meet, so it tiles without a seam.
    int seam = std::abs(static_cast<int>(blue->Rgb[0 * 3 + 2]) -
                        static_cast<int>(blue->Rgb[(799) * 3 + 2]));
    // Compares the blue channel of the first and last pixels of the top row, columns 0 and 799.
    EXPECT_LT(seam, 60);
    EXPECT_EQ(FindBitmapResource("#101"), kBannerBitmap);
    // 0 means that no resource goes by that name.
    EXPECT_EQ(FindBitmapResource("banner.bmp"), 0);
}

}  // namespace
}  // namespace tarn
