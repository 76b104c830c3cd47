// The pixel loops written one pixel at a time, straight from the rules of each
// operation. The fast loops (pixel_loops.h) must give exactly these pixels;
// the tests compare the two on random rows.
#pragma once

#include <cstdint>

namespace tarn::pixel_loops::reference {

void Fill(int depth, uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel);
void CopyKeyed(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
               int height, uint32_t key);
void Stencil(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
             int height, uint32_t pixel);
// shadeTable: the whole 256 x 256 ShadeTable.
void Shade(int depth, uint8_t* dst, int dstPitch, int width, int height, const uint8_t* shadeTable,
           int level);
void ShadeMapped(int depth, uint8_t* dst, int dstPitch, const uint8_t* map, int mapPitch, int width,
                 int height, const uint8_t* shadeTable);
void Alpha(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
           const uint8_t* alpha, int alphaPitch, int width, int height, const uint8_t* alphaTable);

}  // namespace tarn::pixel_loops::reference
