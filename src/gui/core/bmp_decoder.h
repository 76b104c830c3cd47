// Reader of Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed or with bit-field masks, bottom-up or top-down, and run-length
// encoded 8-bit and 4-bit bitmaps. Anything else, or a damaged file, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/core/decoded_image.h"

namespace tarn {

std::optional<DecodedImage> DecodeBmp(const uint8_t* data, size_t size);
std::optional<DecodedImage> DecodeBmpFile(const std::string& path);

}  // namespace tarn
