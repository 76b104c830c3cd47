// Rows of 24-bit pixels that need a weight or level per pixel (shade maps,
// alpha), for processors with SSSE3, chosen at run time: its byte shuffle
// spreads each pixel's map byte over the pixel's three bytes. Each does five
// pixels at a time and returns the pixels done; the caller finishes the row.
#pragma once

#include <cstdint>

namespace tarn::pixel_loops::ssse3 {

bool Available();
// Each byte becomes min(255, floor(byte * level / 127)), level = map[x].
int ShadeMapRow24(uint8_t* row, const uint8_t* map, int width);
// Each byte d becomes d + floor((s - d) * a / 256), a = alpha[x].
int AlphaRow24(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int width);

}  // namespace tarn::pixel_loops::ssse3
