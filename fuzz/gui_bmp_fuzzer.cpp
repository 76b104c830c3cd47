// Any bytes given to the bitmap reader give an image of the stated size or none.
// The first byte picks what the rest is: 1 or 2 the pixel
// stream of a run-length bitmap (8 or 4 bits per pixel) whose width and height
// are the next two bytes, so the run-length decoder is reached without the
// fuzzer having to find a valid header first; any other value a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/core/bmp_decoder.h"

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> RunLengthFile(uint32_t compression, const uint8_t* data, size_t size) {
    const uint32_t bitCount = compression == 1 ? 8 : 4;
    const uint32_t entries = 1u << bitCount;
    const uint32_t offset = 14 + 40 + 4 * entries;
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 10, offset);
    Put32(b, 14, 40);
    Put32(b, 18, size > 0 ? data[0] + 1u : 1u);
    Put32(b, 22, size > 1 ? data[1] + 1u : 1u);
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bitCount);
    Put32(b, 30, compression);
    for (uint32_t i = 0; i < entries; ++i) b[54 + 4 * i] = static_cast<uint8_t>(i);
    if (size > 2) b.insert(b.end(), data + 2, data + size);
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] == 1 || data[0] == 2) {
        file = RunLengthFile(data[0], data + 1, size - 1);
    } else {
        file.assign(data + 1, data + size);
    }
    auto image = tarn::DecodeBmp(file.data(), file.size());
    if (image && image->Rgb.size() != static_cast<size_t>(image->Width) * image->Height * 3)
        std::abort();
    return 0;
}
