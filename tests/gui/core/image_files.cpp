/*
 * Builds small bitmap and JPEG files in memory, with pixels from a colour function or a ready-made
 * stream, and writes byte vectors to disk. MakeRunLengthBmp lets MakeBmp produce the headers and
 * the colour table, then puts its own stream in place of the pixels. MakeJpeg leaves the format to
 * libjpeg. The bitmap fields are copied in host byte order, so they come out right on a
 * little-endian machine.
 */
#include "image_files.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace tarn::testing {

namespace {
// Uses memcpy because header fields such as the one at offset 2 are not aligned to 4 bytes. The
// vector must already reach at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    std::memcpy(&b[at], &v, 2);
}
}  // namespace

std::vector<uint8_t> MakeBmp(int width, int height, int bitCount, bool topDown,
                             uint32_t (*colour)(int x, int y)) {
    const int entries = bitCount <= 8 ? (1 << bitCount) : 0;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t offset = 14 + 40 + 4 * static_cast<size_t>(entries);
    std::vector<uint8_t> b(offset + stride * height, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    // A negative height marks a file whose first stored row is the top one.
    Put32(b, 22, static_cast<uint32_t>(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bitCount));
    // The colour table: entry i is grey i * 255 / (entries - 1); palette pictures use those greys.
    for (int i = 0; i < entries; ++i) {
        // With 16 entries, entry 5 gets 5 * 255 / 15 = 85. The fourth byte of an entry stays 0.
        uint8_t v = static_cast<uint8_t>(i * 255 / (entries - 1));
        b[54 + i * 4] = v, b[54 + i * 4 + 1] = v, b[54 + i * 4 + 2] = v;
    }
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: at height 16, y = 0 goes to row 15.
        int row = topDown ? y : height - 1 - y;
        uint8_t* out = &b[offset + stride * row];
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            uint8_t r = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8),
                    bl = static_cast<uint8_t>(c);
            switch (bitCount) {
                case 32:
                    out[x * 4] = bl, out[x * 4 + 1] = g, out[x * 4 + 2] = r;
                    break;
                case 24:
                    out[x * 3] = bl, out[x * 3 + 1] = g, out[x * 3 + 2] = r;
                    break;
                case 16: {
                    uint16_t v =
                        static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
                    std::memcpy(out + x * 2, &v, 2);
                    break;
                }
                default: {
                    int index = r * (entries - 1) / 255;  // the red channel picks the grey
                    int bit = x * bitCount;
                    // The leftmost pixel takes the high bits: at 4 bits, x = 0 shifts by 4 and x =
                    // 1 by 0. The |= relies on the buffer starting as zeros.
                    out[bit / 8] |= static_cast<uint8_t>(index << (8 - bitCount - bit % 8));
                    break;
                }
            }
        }
    }
    return b;
}

std::vector<uint8_t> MakeRunLengthBmp(int width, int height, int bitCount,
                                      const std::vector<uint8_t>& stream) {
    // Only the headers and the colour table of this black picture are kept; the resize below cuts
    // off its pixels.
    std::vector<uint8_t> b = MakeBmp(width, height, bitCount, false, [](int, int) { return 0u; });
    const uint32_t offset = 14 + 40 + 4u * (1u << bitCount);
    b.resize(offset);
    b.insert(b.end(), stream.begin(), stream.end());
    // The file size changes with the stream. The fields at 30 and 34 are the compression (1 for
    // RLE8, 2 for RLE4) and the stream's size.
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 30, bitCount == 8 ? 1 : 2);
    Put32(b, 34, static_cast<uint32_t>(stream.size()));
    return b;
}

std::vector<uint8_t> MakeJpeg(int width, int height, bool greyscale,
                              uint32_t (*colour)(int x, int y)) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the process on an error, so there is no failure path here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and grows it as needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = greyscale ? 1 : 3;
    info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            if (greyscale) {
                row[x] = static_cast<uint8_t>(c >> 16);
            } else {
                row[x * 3] = static_cast<uint8_t>(c >> 16),
                        row[x * 3 + 1] = static_cast<uint8_t>(c >> 8),
                        row[x * 3 + 2] = static_cast<uint8_t>(c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress does not release the output buffer, so it is freed here, after the
    // copy.
    free(buffer);
    return bytes;
}

// The temporary stream closes at the end of the statement, so the data is flushed before the
// function returns. An empty vector leaves an empty file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tarn::testing
