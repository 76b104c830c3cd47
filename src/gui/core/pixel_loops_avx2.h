// Wider versions of the arithmetic shading and blending loops for processors with AVX2,
// chosen at run time. Each does the whole 32-byte blocks of one row and
// returns how much it did; the caller finishes the row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::pixel_loops::avx2 {

bool Available();
// Bytes of a row of 8-bit channels shaded (keepFourth: leave every fourth byte).
size_t ShadeBytesRow(uint8_t* row, size_t rowBytes, int level, bool keepFourth);
// Bytes of a row of 8-bit pixels looked up in a 256-entry table (a ShadeTable row).
size_t LookupBytesRow(uint8_t* row, size_t rowBytes, const uint8_t* table);
// Pixels of a 15- or 16-bit row shaded.
int Shade16Row(uint8_t* row, int width, int level, bool is565);
// Pixels of a row shaded each with its own level (map[x]), channels as
// Shade16Row, or the three low bytes of 32-bit pixels (the fourth kept).
int ShadeMap16Row(uint8_t* row, const uint8_t* map, int width, bool is565);
int ShadeMap32Row(uint8_t* row, const uint8_t* map, int width);
// Pixels of a row blended, d + floor((s - d) * a / 256) on every channel, a = alpha[x]
// (32-bit: the fourth byte of the destination kept). The rows must not overlap.
int Alpha16Row(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int width, bool is565);
int Alpha32Row(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int width);
// Pixels of a 24-bit row keyed (source pixels equal to key are skipped) or,
// with stencil, filled with pixel wherever the source is not zero; eight at
// a time. The rows must not overlap.
int Keyed24Row(uint8_t* dst, const uint8_t* src, int width, uint32_t key, bool stencil,
               uint32_t pixel);
// The same for 24-bit pixels, ten (shade map) or eight (alpha) at a time.
int ShadeMap24Row(uint8_t* row, const uint8_t* map, int width);
int Alpha24Row(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int width);

}  // namespace tarn::pixel_loops::avx2
