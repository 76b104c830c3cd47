// Wider versions of the arithmetic shading loops for processors with AVX2,
// chosen at run time. Each does the whole 32-byte blocks of one row and
// returns how much it did; the caller finishes the row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::pixel_loops::avx2 {

bool Available();
// Bytes of a row of 8-bit channels shaded (keepFourth: leave every fourth byte).
size_t ShadeBytesRow(uint8_t* row, size_t rowBytes, int level, bool keepFourth);
// Pixels of a 15- or 16-bit row shaded.
int Shade16Row(uint8_t* row, int width, int level, bool is565);

}  // namespace tarn::pixel_loops::avx2
