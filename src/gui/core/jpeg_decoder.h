// JPEG decoding through libjpeg: every file is decoded to three components
// (libjpeg converts greyscale to RGB). Library errors, and warnings about
// damaged data, jump back to the decoder, which then fails cleanly.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "gui/core/decoded_image.h"

namespace tarn {

std::optional<DecodedImage> DecodeJpeg(FILE* file);
std::optional<DecodedImage> DecodeJpegFile(const std::string& path);

}  // namespace tarn
