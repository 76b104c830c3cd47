// The inner pixel loops, one per operation and depth, with no per-pixel format
// test. Pointers address the first pixel of an already clipped rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/core/palette.h"

namespace tarn::pixel_loops {

void Fill(int depth, uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel);
// Rows may overlap (a copy within one surface).
void Copy(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
          int height);
void CopyKeyed(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
               int height, uint32_t key);
void Stencil(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
             int height, uint32_t pixel);
// One glyph's cell of a string (Source set: drawn keyed or as a stencil) or
// the box behind it (Source null: filled); Dest and Source address the first
// pixel of its first row.
struct TextCell {
    uint8_t* Dest = nullptr;
    const uint8_t* Source = nullptr;
    int Width = 0;
    int Rows = 0;
};
// Draws the cells in order. stencil: source pixels that are not zero become
// `pixel`; otherwise source pixels other than `key` are copied. Boxes are
// filled with `back`. The sources must not lie in the destination rows.
// destEnd and sourceEnd are the ends of the two pixel buffers: a narrow cell
// may be worked in whole blocks that run past its columns (those bytes are
// written back as they are) but never past a buffer's end.
void DrawTextCells(int depth, int destPitch, int sourcePitch, const TextCell* cells, size_t count,
                   bool stencil, uint32_t key, uint32_t pixel, uint32_t back,
                   const uint8_t* destEnd, const uint8_t* sourceEnd);
// shadeRow: the 256 entries of one ShadeTable row. rgbLinear: the table is
// min(255, i*v/127) (every depth but 8), which allows the arithmetic path.
void Shade(int depth, uint8_t* dst, int dstPitch, int width, int height, const uint8_t* shadeRow,
           int level, bool rgbLinear);
void ShadeMapped(int depth, uint8_t* dst, int dstPitch, const uint8_t* map, int mapPitch, int width,
                 int height, const uint8_t* shadeTable, bool rgbLinear);
void Alpha(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
           const uint8_t* alpha, int alphaPitch, int width, int height, const uint8_t* alphaTable);
// Adds each channel (as 8-bit values) over the rectangle into sums (red, green, blue).
void Average(int depth, const uint8_t* src, int srcPitch, int width, int height,
             const Palette* palette, uint64_t sums[3]);

}  // namespace tarn::pixel_loops
