// A decoded picture: Width x Height pixels, three bytes each (red, green, blue),
// rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace tarn {

struct DecodedImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};

// Pictures larger than this are refused rather than allocated.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

}  // namespace tarn
