// The bytes of a 24-bit bitmap file, as the media loader reads it, for the
// pictures that tests and benchmarks put beside a database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarn::test {

// width x height pixels; rgbAt(x, y) gives the pixel at column x of row y,
// counted from the top, as 0xRRGGBB. Rows are stored bottom-up, each padded
// to four bytes.
template <class RgbAt>
std::string BitmapFile(int width, int height, RgbAt rgbAt) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const auto pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string file(54 + pixelBytes, '\0');
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, 54 + pixelBytes, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixelBytes, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = rgbAt(x, y);
            const std::size_t at =
                54 + static_cast<std::size_t>((height - 1 - y) * rowBytes + x * 3);
            file[at] = static_cast<char>(rgb & 0xFF);
            file[at + 1] = static_cast<char>(rgb >> 8 & 0xFF);
            file[at + 2] = static_cast<char>(rgb >> 16 & 0xFF);
        }
    }
    return file;
}

// A picture in one colour.
inline std::string BitmapFile(int width, int height, std::uint32_t rgb) {
    return BitmapFile(width, height, [rgb](int, int) { return rgb; });
}

}  // namespace tarn::test
