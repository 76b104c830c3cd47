// The program's own bitmap resources, drawn by the program itself:
// 101 a 480 x 100 banner with the window title, 102 an 800 x 600 bluish
// texture, 103 an 800 x 600 grey texture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/core/decoded_image.h"

namespace tarn {

constexpr uint16_t kBannerBitmap = 101;
constexpr uint16_t kBlueTextureBitmap = 102;
constexpr uint16_t kGreyTextureBitmap = 103;

// The resource id a bitmap name stands for ("#101", "#102", "#103"), 0 for none.
uint16_t FindBitmapResource(const std::string& name);

// The pixels of a bitmap resource; title is drawn on the banner.
std::optional<DecodedImage> BitmapResource(uint16_t id, const std::string& title);

}  // namespace tarn
