/*
 * Works through a rectangle of pixels one at a time: EachPixel computes each destination address
 * and hands it, with the column and row, to a small body that reads with Get, changes the value
 * and writes with Put. Between those two calls a pixel is a little-endian integer in a uint32_t,
 * so one set of shifts and masks serves each depth. No state is kept between pixels. Rectangles
 * are not clipped or checked here, so they must already lie inside the buffers.
 */
#include "gui/core/pixel_loops_reference.h"

#include <algorithm>
#include <cstddef>

namespace tarn::pixel_loops::reference {

namespace {

// Depths 15 and 16 share the fallback of two bytes, and so would a depth not listed.
int Bytes(int depth) {
    return depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2;
}

uint32_t Get(int depth, const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < Bytes(depth); ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void Put(int depth, uint8_t* p, uint32_t v) {
    for (int i = 0; i < Bytes(depth); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bits that make a pixel what it is: all but the fourth byte of 32-bit pixels.
uint32_t Significant(int depth, uint32_t v) {
    switch (depth) {
        case 8:
            return v & 0xFF;
        case 15:
        case 16:
            // All sixteen bits count even at depth 15, so two pixels that differ only in bit 15 do
            // not match.
            return v & 0xFFFF;
        default:
            return v & 0xFFFFFF;
    }
}

// Each channel of a pixel through one ShadeTable row, capped at its width.
uint32_t ShadePixel(int depth, uint32_t p, const uint8_t* row) {
    // The cap comes before the shift, so a brightened value cannot spill into the next channel: an
    // entry of 40 for a 5-bit channel is stored as 31.
    auto channel = [&](int shift, uint32_t mask) {
        return std::min<uint32_t>(mask, row[(p >> shift) & mask]) << shift;
    };
    switch (depth) {
        case 8:
            return row[p & 0xFF];
        case 15:
            return channel(10, 31) | channel(5, 31) | channel(0, 31);
        case 16:
            return channel(11, 31) | channel(5, 63) | channel(0, 31);
        case 24:
            return channel(16, 255) | channel(8, 255) | channel(0, 255);
        default:
            return (p & 0xFF000000u) | channel(16, 255) | channel(8, 255) | channel(0, 255);
    }
}

// d + floor((s - d) * a / 256) on one channel.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) {
    const int diff = static_cast<int>(s) - static_cast<int>(d);
    const int scaled = diff * static_cast<int>(a);
    // Integer division rounds toward zero, so negative products are rounded down by hand. With s =
    // 0, d = 1, a = 128 the product is -128, which gives -((128 + 255) / 256) = -1 and a result of
    // 0; plain division would leave 1.
    const int floored = scaled >= 0 ? scaled / 256 : -((-scaled + 255) / 256);
    return static_cast<uint32_t>(static_cast<int>(d) + floored);
}

uint32_t BlendPixel(int depth, uint32_t s, uint32_t d, uint32_t a) {
    auto channel = [&](int shift, uint32_t mask) {
        return Blend((s >> shift) & mask, (d >> shift) & mask, a) << shift;
    };
    switch (depth) {
        case 15:
            return channel(10, 31) | channel(5, 31) | channel(0, 31);
        case 16:
            return channel(11, 31) | channel(5, 63) | channel(0, 31);
        case 24:
            return channel(16, 255) | channel(8, 255) | channel(0, 255);
        default:
            return (d & 0xFF000000u) | channel(16, 255) | channel(8, 255) | channel(0, 255);
    }
}

template <typename F>
void EachPixel(int depth, uint8_t* dst, int dstPitch, int width, int height, F&& body) {
    // The row offset is computed as ptrdiff_t, so a tall surface with a wide pitch does not
    // overflow int.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            body(dst + static_cast<std::ptrdiff_t>(y) * dstPitch + x * Bytes(depth), x, y);
}

}  // namespace

void Fill(int depth, uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel) {
    EachPixel(depth, dst, dstPitch, width, height,
              [&](uint8_t* d, int, int) { Put(depth, d, pixel); });
}

void CopyKeyed(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
               int height, uint32_t key) {
    EachPixel(depth, dst, dstPitch, width, height, [&](uint8_t* d, int x, int y) {
        const uint32_t s =
            Get(depth, src + static_cast<std::ptrdiff_t>(y) * srcPitch + x * Bytes(depth));
        // The comparison ignores the fourth byte of 32-bit pixels, but a copied pixel brings its
        // fourth byte along.
        if (Significant(depth, s) != Significant(depth, key)) Put(depth, d, s);
    });
}

void Stencil(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
             int height, uint32_t pixel) {
    EachPixel(depth, dst, dstPitch, width, height, [&](uint8_t* d, int x, int y) {
        const uint32_t s =
            Get(depth, src + static_cast<std::ptrdiff_t>(y) * srcPitch + x * Bytes(depth));
        if (Significant(depth, s) != 0) Put(depth, d, pixel);
    });
}

void Shade(int depth, uint8_t* dst, int dstPitch, int width, int height, const uint8_t* shadeTable,
           int level) {
    // Only the low byte of the level picks the row: 300 selects row 44.
    const uint8_t* row = shadeTable + static_cast<std::ptrdiff_t>(level & 0xFF) * 256;
    EachPixel(depth, dst, dstPitch, width, height,
              [&](uint8_t* d, int, int) { Put(depth, d, ShadePixel(depth, Get(depth, d), row)); });
}

void ShadeMapped(int depth, uint8_t* dst, int dstPitch, const uint8_t* map, int mapPitch, int width,
                 int height, const uint8_t* shadeTable) {
    EachPixel(depth, dst, dstPitch, width, height, [&](uint8_t* d, int x, int y) {
        // The map holds one byte per pixel at every depth, so x is not scaled by the pixel size.
        const uint8_t level = map[static_cast<std::ptrdiff_t>(y) * mapPitch + x];
        Put(depth, d, ShadePixel(depth, Get(depth, d), shadeTable + level * 256));
    });
}

void Alpha(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
           const uint8_t* alpha, int alphaPitch, int width, int height, const uint8_t* alphaTable) {
    EachPixel(depth, dst, dstPitch, width, height, [&](uint8_t* d, int x, int y) {
        const uint32_t s =
            Get(depth, src + static_cast<std::ptrdiff_t>(y) * srcPitch + x * Bytes(depth));
        const uint32_t a = alpha[static_cast<std::ptrdiff_t>(y) * alphaPitch + x];
        const uint32_t dv = Get(depth, d);
        // At 8 bits the result comes from a table indexed by weight, source and destination. Only
        // the top four bits of the weight count: a = 200 selects block 12, so s = 3, d = 5 reads
        // entry 12 * 65536 + 3 * 256 + 5 = 787205.
        if (depth == 8)
            Put(depth, d, alphaTable[((a >> 4) << 16) | (s << 8) | dv]);
        else
            Put(depth, d, BlendPixel(depth, s, dv, a));
    });
}

}  // namespace tarn::pixel_loops::reference
