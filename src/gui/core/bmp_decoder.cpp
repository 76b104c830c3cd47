/*
 * Decodes BMP data from memory or a file into rows of red, green and blue bytes, top row first.
 * DecodeBmp reads the header, then the channel masks or colour table, and checks sizes and offsets
 * against the buffer before the pixel loop starts. That loop has no bounds checks of its own and
 * relies on those made earlier. Malformed or unsupported input gives no image instead of a partial
 * one.
 */
#include "gui/core/bmp_decoder.h"

#include <cstdio>
#include <vector>

#include "database/media/regular_file.h"

namespace tarn {

namespace {

uint32_t Le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    // Each byte is widened before shifting, as a high byte moved up 24 bits would not fit a signed
    // int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One channel read through a bit mask, scaled to 0..255.
struct MaskChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0;

    explicit MaskChannel(uint32_t mask) : Mask(mask) {
        // An empty mask has no lowest set bit, so the search below would not end. Max stays 0 and
        // Read then returns 0.
        if (mask == 0) return;
        while (((mask >> Shift) & 1u) == 0) ++Shift;
        // For mask 0x7C00 the shift is 10 and Max is 31.
        Max = mask >> Shift;
    }
    uint8_t Read(uint32_t pixel) const {
        if (Max == 0) return 0;
        // 64 bits wide, because a mask may cover all 32 bits and the product with 255 would
        // overflow. With Max 31, a value of 16 gives 4080 / 31 = 131.
        uint64_t v = (pixel & Mask) >> Shift;
        return static_cast<uint8_t>(v * 255 / Max);
    }
};

}  // namespace

std::optional<DecodedImage> DecodeBmp(const uint8_t* data, size_t size) {
    // 14 bytes of file header plus the smallest info header of 12; the fixed reads just below rely
    // on this.
    if (data == nullptr || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const uint32_t pixelOffset = Le32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t infoSize = Le32(info);
    if (infoSize < 12 || infoSize > size - 14) return std::nullopt;

    // Wide enough that negating the most negative 32-bit height cannot overflow.
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = 0, coloursUsed = 0;
    size_t tableEntrySize = 4;
    if (infoSize == 12) {  // the old core header
        width = static_cast<int16_t>(Le16(info + 4));
        height = static_cast<int16_t>(Le16(info + 6));
        bitCount = Le16(info + 10);
        tableEntrySize = 3;
    } else {
        // The fields read below reach up to byte 36 of the header, so sizes between 13 and 39 are
        // refused.
        if (infoSize < 40) return std::nullopt;
        width = static_cast<int32_t>(Le32(info + 4));
        height = static_cast<int32_t>(Le32(info + 8));
        bitCount = Le16(info + 14);
        compression = Le32(info + 16);
        coloursUsed = Le32(info + 32);
    }
    // A negative height marks rows stored from the top down; its size is the real height.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels)
        return std::nullopt;

    // Bit-field masks: in the header from 52 bytes on, else right after it.
    uint32_t masks[3] = {0, 0, 0};
    // Defaults when the file gives no masks: five bits per channel at 16 bits, eight at 32.
    if (bitCount == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    if (compression == 3) {
        if (bitCount != 16 && bitCount != 32) return std::nullopt;
        // Byte 54 serves both layouts: a 40-byte header ends there, and a longer one holds its
        // masks at the same place.
        size_t at = 14 + 40;
        if (at + 12 > size) return std::nullopt;
        for (int i = 0; i < 3; ++i) masks[i] = Le32(data + at + 4 * i);
    } else if (compression != 0) {
        return std::nullopt;  // run-length and embedded formats are not read
    }

    // Colour table of the palette depths.
    std::vector<uint8_t> table;  // red, green, blue per entry
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        // Zero colours used means the full table, such as 16 entries at 4 bits.
        size_t entries = coloursUsed != 0 ? coloursUsed : (size_t{1} << bitCount);
        if (entries > 256) entries = 256;
        size_t at = 14 + infoSize + (compression == 3 ? 12 : 0);
        if (at > size || (size - at) / tableEntrySize < entries) return std::nullopt;
        // Always 256 entries, the rest black, so a pixel index beyond a short table still reads
        // inside it.
        table.resize(256 * 3, 0);
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* q = data + at + i * tableEntrySize;
            // The file stores blue, green, red; a fourth byte, where present, is skipped.
            table[i * 3] = q[2];
            table[i * 3 + 1] = q[1];
            table[i * 3 + 2] = q[0];
        }
    } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
    // 16. Width is at least 1, so the stride is never 0 in the division below.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // Dividing the remaining bytes by the stride avoids a product that could overflow. The last
    // row needs its padding too.
    if (pixelOffset < 14 + infoSize || pixelOffset > size ||
        (size - pixelOffset) / stride < static_cast<size_t>(height))
        return std::nullopt;

    DecodedImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Rgb.resize(static_cast<size_t>(width) * height * 3);
    const MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* in = data + pixelOffset + stride * static_cast<size_t>(row);
        // Bottom-up files start with the lowest row: with height 3, stored row 0 goes to y 2.
        int64_t y = topDown ? row : height - 1 - row;
        uint8_t* out = image.Rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int64_t x = 0; x < width; ++x, out += 3) {
            switch (bitCount) {
                case 1:
                case 4:
                case 8: {
                    // Leftmost pixels sit in the high bits. At 4 bits, x = 3 starts at bit 12:
                    // byte 1, shift 8 - 4 - 4 = 0, the low half.
                    size_t bit = static_cast<size_t>(x) * bitCount;
                    uint32_t index =
                        (in[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                    out[0] = table[index * 3];
                    out[1] = table[index * 3 + 1];
                    out[2] = table[index * 3 + 2];
                    break;
                }
                case 16: {
                    uint32_t p = Le16(in + x * 2);
                    out[0] = red.Read(p), out[1] = green.Read(p), out[2] = blue.Read(p);
                    break;
                }
                case 24:
                    out[0] = in[x * 3 + 2], out[1] = in[x * 3 + 1], out[2] = in[x * 3];
                    break;
                // Only 32 bits can arrive here, since other depths were refused above.
                default: {
                    uint32_t p = Le32(in + x * 4);
                    out[0] = red.Read(p), out[1] = green.Read(p), out[2] = blue.Read(p);
                    break;
                }
            }
        }
    }
    return image;
}

// A file that cannot be read and one that is no valid BMP give the same empty result.
std::optional<DecodedImage> DecodeBmpFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes)) return std::nullopt;
    return DecodeBmp(bytes.data(), bytes.size());
}

}  // namespace tarn
