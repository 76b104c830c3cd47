// Writers of small picture files for the loader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::testing {

// A bitmap file of width x height whose pixel (x, y) is colour(x, y) (0x00RRGGBB)
// at bitCount 24 or 32 (uncompressed), 16 (5-5-5), or 8/4/1 with a colour table.
std::vector<uint8_t> MakeBmp(int width, int height, int bitCount, bool topDown,
                             uint32_t (*colour)(int x, int y));
// A run-length bitmap (bitCount 8: RLE8, 4: RLE4) of width x height whose pixel
// stream is the given bytes, with the grey colour table MakeBmp writes.
std::vector<uint8_t> MakeRunLengthBmp(int width, int height, int bitCount,
                                      const std::vector<uint8_t>& stream);
// A baseline JPEG, three components or greyscale, at quality 95.
std::vector<uint8_t> MakeJpeg(int width, int height, bool greyscale,
                              uint32_t (*colour)(int x, int y));
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tarn::testing
