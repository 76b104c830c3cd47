#include "gui/core/pixel_loops.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gui/core/pixel_loops_avx2.h"
#include "gui/core/pixel_loops_ssse3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarn::pixel_loops {

namespace {

inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
inline uint32_t Load24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16);
}
inline void Store24(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

// Reads and writes one pixel of a depth; the loops below are instantiated per
// depth so the format is fixed at compile time.
template <int Depth>
struct Pixel;
template <>
struct Pixel<8> {
    static constexpr int Bytes = 1;
    static uint32_t Get(const uint8_t* p) { return *p; }
    static void Put(uint8_t* p, uint32_t v) { *p = static_cast<uint8_t>(v); }
    static uint32_t Significant(uint32_t v) { return v & 0xFF; }
};
template <>
struct Pixel<15> {
    static constexpr int Bytes = 2;
    static uint32_t Get(const uint8_t* p) { return Load16(p); }
    static void Put(uint8_t* p, uint32_t v) { Store16(p, static_cast<uint16_t>(v)); }
    static uint32_t Significant(uint32_t v) { return v & 0xFFFF; }
};
template <>
struct Pixel<16> : Pixel<15> {};
template <>
struct Pixel<24> {
    static constexpr int Bytes = 3;
    static uint32_t Get(const uint8_t* p) { return Load24(p); }
    static void Put(uint8_t* p, uint32_t v) { Store24(p, v); }
    static uint32_t Significant(uint32_t v) { return v & 0xFFFFFF; }
};
template <>
struct Pixel<32> {
    static constexpr int Bytes = 4;
    static uint32_t Get(const uint8_t* p) { return Load32(p); }
    static void Put(uint8_t* p, uint32_t v) { Store32(p, v); }
    static uint32_t Significant(uint32_t v) { return v & 0xFFFFFF; }  // the fourth byte is free
};

template <typename F>
void ForDepth(int depth, F&& body) {
    switch (depth) {
        case 8:
            body(Pixel<8>{}, std::integral_constant<int, 8>{});
            break;
        case 15:
            body(Pixel<15>{}, std::integral_constant<int, 15>{});
            break;
        case 16:
            body(Pixel<16>{}, std::integral_constant<int, 16>{});
            break;
        case 24:
            body(Pixel<24>{}, std::integral_constant<int, 24>{});
            break;
        case 32:
            body(Pixel<32>{}, std::integral_constant<int, 32>{});
            break;
        default:
            break;
    }
}

// One pixel shaded through a ShadeTable row, per depth.
template <int Depth>
inline uint32_t ShadePixel(uint32_t p, const uint8_t* row, const uint8_t* lut5,
                           const uint8_t* lut6);
template <>
inline uint32_t ShadePixel<8>(uint32_t p, const uint8_t* row, const uint8_t*, const uint8_t*) {
    return row[p];
}
template <>
inline uint32_t ShadePixel<15>(uint32_t p, const uint8_t*, const uint8_t* lut5, const uint8_t*) {
    return (static_cast<uint32_t>(lut5[(p >> 10) & 31]) << 10) |
           (static_cast<uint32_t>(lut5[(p >> 5) & 31]) << 5) | lut5[p & 31];
}
template <>
inline uint32_t ShadePixel<16>(uint32_t p, const uint8_t*, const uint8_t* lut5,
                               const uint8_t* lut6) {
    return (static_cast<uint32_t>(lut5[(p >> 11) & 31]) << 11) |
           (static_cast<uint32_t>(lut6[(p >> 5) & 63]) << 5) | lut5[p & 31];
}
template <>
inline uint32_t ShadePixel<24>(uint32_t p, const uint8_t* row, const uint8_t*, const uint8_t*) {
    return static_cast<uint32_t>(row[p & 0xFF]) |
           (static_cast<uint32_t>(row[(p >> 8) & 0xFF]) << 8) |
           (static_cast<uint32_t>(row[(p >> 16) & 0xFF]) << 16);
}
template <>
inline uint32_t ShadePixel<32>(uint32_t p, const uint8_t* row, const uint8_t*, const uint8_t*) {
    return (p & 0xFF000000u) | ShadePixel<24>(p, row, nullptr, nullptr);
}

// Channel-capped copies of a ShadeTable row for the 5- and 6-bit channels.
void ChannelTables(const uint8_t* row, uint8_t lut5[32], uint8_t lut6[64]) {
    for (int c = 0; c < 32; ++c) lut5[c] = std::min<uint8_t>(31, row[c]);
    for (int c = 0; c < 64; ++c) lut6[c] = std::min<uint8_t>(63, row[c]);
}

#if defined(__SSE2__)
// floor(v * level / 127) capped at 255 for 16 bytes at once; exact for
// v, level <= 255 (checked against the table by the tests).
inline __m128i ShadeBytes(__m128i bytes, __m128i level16) {
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i v16) {
        __m128i y = _mm_mullo_epi16(v16, level16);  // at most 65025
        // (y * 33027) >> 22 equals y / 127 wherever that is below 256, and is
        // at least 255 elsewhere, so with the cap it matches the table.
        return _mm_srli_epi16(_mm_mulhi_epu16(y, _mm_set1_epi16(static_cast<short>(33027))), 6);
    };
    __m128i lo = half(_mm_unpacklo_epi8(bytes, zero));
    __m128i hi = half(_mm_unpackhi_epi8(bytes, zero));
    return _mm_packus_epi16(lo, hi);  // caps at 255
}
#endif

// Arithmetic shading of 8-bit channels: every byte, or (32-bit) the three low
// bytes of each pixel, keeping the fourth.
void ShadeLinearBytes(uint8_t* dst, int dstPitch, int width, int height, int level,
                      int bytesPerPixel, const uint8_t* row) {
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const bool wide = avx2::Available();
    for (int y = 0; y < height; ++y) {
        uint8_t* p = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        size_t i = wide ? avx2::ShadeBytesRow(p, rowBytes, level, bytesPerPixel == 4) : 0;
#if defined(__SSE2__)
        const __m128i level16 = _mm_set1_epi16(static_cast<short>(level));
        const __m128i keep = bytesPerPixel == 4 ? _mm_set1_epi32(static_cast<int>(0xFF000000u))
                                                : _mm_setzero_si128();
        for (; i + 16 <= rowBytes; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i shaded = ShadeBytes(v, level16);
            __m128i result = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, shaded));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), result);
        }
#endif
        for (; i < rowBytes; ++i) {
            if (bytesPerPixel == 4 && (i & 3) == 3) continue;
            p[i] = row[p[i]];
        }
    }
}

// min(cap, floor(v * level / 127)) without the table: exact for the RGB
// depths, whose table is that formula.
inline uint32_t ScaleChannel(uint32_t v, uint32_t level, uint32_t cap) {
    return std::min(cap, (v * level * 33027u) >> 22);
}

// The shade table of the RGB depths cut to the 5- and 6-bit channels, for
// every level (the per-pixel levels of a shade map).
struct ChannelShades {
    uint8_t Five[256][32];
    uint8_t Six[256][64];
};
const ChannelShades& LinearChannels() {
    static const ChannelShades shades = [] {
        ChannelShades s{};
        for (uint32_t level = 0; level < 256; ++level) {
            for (uint32_t c = 0; c < 32; ++c)
                s.Five[level][c] = static_cast<uint8_t>(ScaleChannel(c, level, 31));
            for (uint32_t c = 0; c < 64; ++c)
                s.Six[level][c] = static_cast<uint8_t>(ScaleChannel(c, level, 63));
        }
        return s;
    }();
    return shades;
}

// 15- and 16-bit shading by arithmetic, eight pixels at a time.
void ShadeLinear16(uint8_t* dst, int dstPitch, int width, int height, int level, bool is565) {
    const int redShift = is565 ? 11 : 10;
    const uint32_t greenCap = is565 ? 63 : 31;
    const bool wide = avx2::Available();
    for (int y = 0; y < height; ++y) {
        uint8_t* p = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        int x = wide ? avx2::Shade16Row(p, width, level, is565) : 0;
#if defined(__SSE2__)
        const __m128i lv = _mm_set1_epi16(static_cast<short>(level));
        const __m128i magic = _mm_set1_epi16(static_cast<short>(33027));
        const __m128i five = _mm_set1_epi16(31),
                      green = _mm_set1_epi16(static_cast<short>(greenCap));
        auto scale = [&](__m128i c, __m128i cap) {
            __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(c, lv), magic), 6);
            return _mm_min_epi16(q, cap);
        };
        for (; x + 8 <= width; x += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 2));
            __m128i r = _mm_and_si128(_mm_srli_epi16(v, redShift), five);
            __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), green);
            __m128i b = _mm_and_si128(v, five);
            __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(scale(r, five), redShift),
                                                    _mm_slli_epi16(scale(g, green), 5)),
                                       scale(b, five));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x * 2), out);
        }
#endif
        for (; x < width; ++x) {
            uint32_t v = Load16(p + x * 2);
            uint32_t out =
                (ScaleChannel((v >> redShift) & 31, static_cast<uint32_t>(level), 31) << redShift) |
                (ScaleChannel((v >> 5) & greenCap, static_cast<uint32_t>(level), greenCap) << 5) |
                ScaleChannel(v & 31, static_cast<uint32_t>(level), 31);
            Store16(p + x * 2, static_cast<uint16_t>(out));
        }
    }
}

}  // namespace

void Fill(int depth, uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel) {
    ForDepth(depth, [&](auto px, auto) {
        using P = decltype(px);
        for (int y = 0; y < height; ++y) {
            uint8_t* p = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            if constexpr (P::Bytes == 1) {
                std::memset(p, static_cast<int>(pixel & 0xFF), static_cast<size_t>(width));
            } else {
                for (int x = 0; x < width; ++x) P::Put(p + x * P::Bytes, pixel);
            }
        }
    });
}

void Copy(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
          int height) {
    const int bytes = depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    // Whole rows of buffers of one pitch (a full-screen picture onto the
    // screen) are one block.
    if (height > 0 && static_cast<size_t>(dstPitch) == rowBytes &&
        static_cast<size_t>(srcPitch) == rowBytes) {
        std::memmove(dst, src, rowBytes * static_cast<size_t>(height));
        return;
    }
    // Walk upwards when copying down within one buffer so no row is read after it was written.
    if (dst > src) {
        for (int y = height - 1; y >= 0; --y)
            std::memmove(dst + static_cast<std::ptrdiff_t>(y) * dstPitch,
                         src + static_cast<std::ptrdiff_t>(y) * srcPitch, rowBytes);
    } else {
        for (int y = 0; y < height; ++y)
            std::memmove(dst + static_cast<std::ptrdiff_t>(y) * dstPitch,
                         src + static_cast<std::ptrdiff_t>(y) * srcPitch, rowBytes);
    }
}

#if defined(__SSE2__)
namespace {

// Where the source pixel equals the key (keyed) or is zero (stencil), the
// destination is kept; elsewhere it takes the source (keyed) or the pixel.
// Both are idempotent, so the last block of a row may overlap the one before
// it instead of leaving a scalar tail: rows of any width from 16 bytes (8 and
// 4 bytes for narrow rows such as glyphs) go by vectors alone.
template <int Bytes>
struct KeyedVectors {
    __m128i Key, Significant, Fill;
    bool Stencil;

    KeyedVectors(uint32_t key, bool stencil, uint32_t pixel) : Stencil(stencil) {
        if constexpr (Bytes == 1) {
            Key = _mm_set1_epi8(static_cast<char>(key));
            Significant = _mm_set1_epi8(static_cast<char>(0xFF));
            Fill = _mm_set1_epi8(static_cast<char>(pixel));
        } else if constexpr (Bytes == 2) {
            Key = _mm_set1_epi16(static_cast<short>(key));
            Significant = _mm_set1_epi16(static_cast<short>(0xFFFF));
            Fill = _mm_set1_epi16(static_cast<short>(pixel));
        } else {
            Key = _mm_set1_epi32(static_cast<int>(key & 0xFFFFFF));
            Significant = _mm_set1_epi32(0xFFFFFF);  // the fourth byte is free
            Fill = _mm_set1_epi32(static_cast<int>(pixel));
        }
        if (stencil) Key = _mm_setzero_si128();
    }

    __m128i Apply(__m128i src, __m128i dst) const {
        __m128i masked = _mm_and_si128(src, Significant);
        __m128i skip;
        if constexpr (Bytes == 1)
            skip = _mm_cmpeq_epi8(masked, Key);
        else if constexpr (Bytes == 2)
            skip = _mm_cmpeq_epi16(masked, Key);
        else
            skip = _mm_cmpeq_epi32(masked, Key);
        __m128i take = Stencil ? Fill : src;
        return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, take));
    }
};

// True when no byte of one rectangle lies within the span of the other.
inline bool RectanglesApart(const uint8_t* a, int aPitch, const uint8_t* b, int bPitch,
                            int rowBytes, int height) {
    const uint8_t* aEnd = a + static_cast<std::ptrdiff_t>(height - 1) * aPitch + rowBytes;
    const uint8_t* bEnd = b + static_cast<std::ptrdiff_t>(height - 1) * bPitch + rowBytes;
    return aEnd <= b || bEnd <= a;
}

inline __m128i Load8(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Load4(const uint8_t* p) {
    return _mm_cvtsi32_si128(static_cast<int>(Load32(p)));
}

// A row of 8-, 16- or 32-bit pixels; returns the pixels done (all, or none
// for rows under four bytes).
template <int Bytes>
__attribute__((always_inline)) inline int KeyedRowSse2(uint8_t* d, const uint8_t* s, int width,
                                                       const KeyedVectors<Bytes>& v) {
    static_assert(Bytes == 1 || Bytes == 2 || Bytes == 4);
    const size_t n = static_cast<size_t>(width) * Bytes;
    // The last block is worked out from the pixels as they were before the
    // blocks that it overlaps are stored: the same result, and no load that
    // waits for a store to the same bytes.
    if (n >= 16) {
        auto load = [](const uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const bool whole = n % 16 == 0;
        const __m128i last =
            whole ? _mm_setzero_si128() : v.Apply(load(s + n - 16), load(d + n - 16));
        for (size_t i = 0; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v.Apply(load(s + i), load(d + i)));
        if (!whole) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), last);
    } else if (n == 8) {  // an eight-pixel glyph row of 8-bit pixels
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v.Apply(Load8(s), Load8(d)));
    } else if (n > 8) {
        const __m128i first = v.Apply(Load8(s), Load8(d));
        const __m128i last = v.Apply(Load8(s + n - 8), Load8(d + n - 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), first);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 8), last);
    } else if (n >= 4) {
        const __m128i first = v.Apply(Load4(s), Load4(d));
        const __m128i last = v.Apply(Load4(s + n - 4), Load4(d + n - 4));
        Store32(d, static_cast<uint32_t>(_mm_cvtsi128_si32(first)));
        Store32(d + n - 4, static_cast<uint32_t>(_mm_cvtsi128_si32(last)));
    } else {
        return 0;
    }
    return width;
}

// The same for 24-bit pixels, five (15 bytes) per 16-byte block: a pixel is
// skipped when its three bytes all match. `phase` is 0 when the pixels start
// at the block's first byte, 1 when at its second (the last block of a row,
// placed to end on the row's end); the byte outside the five is kept.
struct Keyed24Vectors {
    __m128i Key[2], Fill[2], Starts[2], Outside[2];
    bool Stencil;

    Keyed24Vectors(uint32_t key, bool stencil, uint32_t pixel) : Stencil(stencil) {
        // Byte i of a phase-0 block is channel i % 3 of its pixel; of a
        // phase-1 block channel (i + 2) % 3, which is the same run two bytes on.
        auto repeat = [](uint32_t v, int phase) {
            uint8_t run[18];
            for (int i = 0; i < 18; i += 3) {
                run[i] = static_cast<uint8_t>(v);
                run[i + 1] = static_cast<uint8_t>(v >> 8);
                run[i + 2] = static_cast<uint8_t>(v >> 16);
            }
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 2 * phase));
        };
        alignas(16) static constexpr uint8_t kStarts[2][16] = {
            {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0},
            {0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}};
        alignas(16) static constexpr uint8_t kOutside[2][16] = {
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF},
            {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        for (int phase = 0; phase < 2; ++phase) {
            Key[phase] = stencil ? _mm_setzero_si128() : repeat(key, phase);
            Fill[phase] = repeat(pixel, phase);
            Starts[phase] = _mm_load_si128(reinterpret_cast<const __m128i*>(kStarts[phase]));
            Outside[phase] = _mm_load_si128(reinterpret_cast<const __m128i*>(kOutside[phase]));
        }
    }

    __m128i Apply(__m128i src, __m128i dst, int phase) const {
        __m128i eq = _mm_cmpeq_epi8(src, Key[phase]);
        __m128i all =
            _mm_and_si128(eq, _mm_and_si128(_mm_srli_si128(eq, 1), _mm_srli_si128(eq, 2)));
        all = _mm_and_si128(all, Starts[phase]);
        __m128i skip =
            _mm_or_si128(all, _mm_or_si128(_mm_slli_si128(all, 1), _mm_slli_si128(all, 2)));
        skip = _mm_or_si128(skip, Outside[phase]);
        __m128i take = Stencil ? Fill[phase] : src;
        return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, take));
    }
};

__attribute__((always_inline)) inline int KeyedRow24Sse2(uint8_t* d, const uint8_t* s, int width,
                                                         const Keyed24Vectors& v) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 16) return 0;
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Each block's store rewrites the first byte of the next block with the
    // value it had; the next block is loaded before that store so the load
    // does not wait for it.
    const __m128i last = v.Apply(load(s + n - 16), load(d + n - 16), 1);
    __m128i src = load(s), dst = load(d);
    size_t i = 0;
    for (; i + 31 <= n; i += 15) {
        const __m128i nextSrc = load(s + i + 15), nextDst = load(d + i + 15);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v.Apply(src, dst, 0));
        src = nextSrc;
        dst = nextDst;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v.Apply(src, dst, 0));
    if (i + 15 < n) {
        // The last five pixels only: the block's first byte was loaded before
        // the stores above and may be out of date.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 15), _mm_srli_si128(last, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 8), _mm_srli_si128(last, 8));
    }
    return width;
}

// A 24-bit row of rectangles apart: eight pixels a step where AVX2 is there,
// then five a block; the blocks may go over pixels already done (keying and
// stencils give the same when done twice), so the rest of a row needs no
// pixel-by-pixel tail. Returns the pixels done.
__attribute__((always_inline)) inline int KeyedRow24(uint8_t* d, const uint8_t* s, int width,
                                                     const Keyed24Vectors& v, uint32_t key,
                                                     bool stencil, uint32_t pixel, bool wide) {
    const int done = wide ? avx2::Keyed24Row(d, s, width, key, stencil, pixel) : 0;
    if (done == width) return width;
    const int start = done == 0 ? 0 : std::min(done, width - 6);
    const int more = KeyedRow24Sse2(d + start * 3, s + start * 3, width - start, v);
    return more == 0 ? done : width;
}

}  // namespace
#endif

void CopyKeyed(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
               int height, uint32_t key) {
    ForDepth(depth, [&](auto px, auto) {
        using P = decltype(px);
        const uint32_t k = P::Significant(key);
#if defined(__SSE2__)
        using Vectors = std::conditional_t<P::Bytes == 3, Keyed24Vectors,
                                           KeyedVectors<P::Bytes == 3 ? 4 : P::Bytes>>;
        const Vectors vectors(k, false, 0);
        const bool apart = RectanglesApart(dst, dstPitch, src, srcPitch, width * P::Bytes, height);
        [[maybe_unused]] const bool wide = avx2::Available();
#endif
        for (int y = 0; y < height; ++y) {
            uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
            int x = 0;
#if defined(__SSE2__)
            // Rows of one buffer that overlap go pixel by pixel.
            if (apart || d + width * P::Bytes <= s || s + width * P::Bytes <= d) {
                if constexpr (P::Bytes == 3)
                    x = KeyedRow24(d, s, width, vectors, k, false, 0, wide);
                else
                    x = KeyedRowSse2<P::Bytes>(d, s, width, vectors);
            }
#endif
            for (; x < width; ++x) {
                uint32_t v = P::Get(s + x * P::Bytes);
                if (P::Significant(v) != k) P::Put(d + x * P::Bytes, v);
            }
        }
    });
}

void Stencil(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
             int height, uint32_t pixel) {
    ForDepth(depth, [&](auto px, auto) {
        using P = decltype(px);
#if defined(__SSE2__)
        using Vectors = std::conditional_t<P::Bytes == 3, Keyed24Vectors,
                                           KeyedVectors<P::Bytes == 3 ? 4 : P::Bytes>>;
        const Vectors vectors(0, true, pixel);
        const bool apart = RectanglesApart(dst, dstPitch, src, srcPitch, width * P::Bytes, height);
        [[maybe_unused]] const bool wide = avx2::Available();
#endif
        for (int y = 0; y < height; ++y) {
            uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
            int x = 0;
#if defined(__SSE2__)
            if (apart || d + width * P::Bytes <= s || s + width * P::Bytes <= d) {
                if constexpr (P::Bytes == 3)
                    x = KeyedRow24(d, s, width, vectors, 0, true, pixel, wide);
                else
                    x = KeyedRowSse2<P::Bytes>(d, s, width, vectors);
            }
#endif
            for (; x < width; ++x)
                if (P::Significant(P::Get(s + x * P::Bytes)) != 0) P::Put(d + x * P::Bytes, pixel);
        }
    });
}

#if defined(__SSE2__)
namespace {

// One block of a glyph row, keyed or stencil fixed at compile time.
template <int Bytes, bool IsStencil>
__attribute__((always_inline)) inline __m128i Ink(__m128i src, __m128i dst,
                                                  const KeyedVectors<Bytes>& v) {
    const __m128i masked = Bytes == 4 ? _mm_and_si128(src, v.Significant) : src;
    __m128i skip;
    if constexpr (Bytes == 1)
        skip = _mm_cmpeq_epi8(masked, v.Key);
    else if constexpr (Bytes == 2)
        skip = _mm_cmpeq_epi16(masked, v.Key);
    else
        skip = _mm_cmpeq_epi32(masked, v.Key);
    const __m128i take = IsStencil ? v.Fill : src;
    return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, take));
}

// The rows of one glyph cell, with the choice of block size made once for
// the cell rather than per row: glyph rows are short, so a row's set-up
// would cost more than its pixels. Every store covers only the cell's own
// bytes: the next cell's loads then never wait on a store that overlaps
// them in part.
template <int Bytes, bool IsStencil>
void InkRows(uint8_t* d, int destPitch, const uint8_t* s, int sourcePitch, int width, int rows,
             const KeyedVectors<Bytes>& v) {
    const size_t n = static_cast<size_t>(width) * Bytes;
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    auto ink = [&](__m128i src, __m128i dst) { return Ink<Bytes, IsStencil>(src, dst, v); };
    if (n > 16) {
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            KeyedRowSse2<Bytes>(d, s, width, v);
    } else if (n == 16) {
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ink(load(s), load(d)));
    } else if (n == 8) {
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), ink(Load8(s), Load8(d)));
    } else if (n > 8) {
        // Two blocks that overlap, both worked out from the pixels as they
        // were (the operation is idempotent).
        const size_t tail = n - 8;
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch) {
            const __m128i first = ink(Load8(s), Load8(d));
            const __m128i last = ink(Load8(s + tail), Load8(d + tail));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), first);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + tail), last);
        }
    } else if (n >= 4) {
        const size_t tail = n - 4;
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch) {
            const __m128i first = ink(Load4(s), Load4(d));
            const __m128i last = ink(Load4(s + tail), Load4(d + tail));
            Store32(d, static_cast<uint32_t>(_mm_cvtsi128_si32(first)));
            Store32(d + tail, static_cast<uint32_t>(_mm_cvtsi128_si32(last)));
        }
    } else {
        using P = Pixel<Bytes == 1 ? 8 : 16>;
        const uint32_t key =
            static_cast<uint32_t>(_mm_cvtsi128_si32(v.Key)) & (Bytes == 1 ? 0xFF : 0xFFFF);
        const uint32_t fill = static_cast<uint32_t>(_mm_cvtsi128_si32(v.Fill));
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = P::Get(s + x * Bytes);
                if (p != key) P::Put(d + x * Bytes, IsStencil ? fill : p);
            }
    }
}

// The rows of a cell of 1- or 2-byte pixels under 16 bytes wide, each in
// one block of 8 or 16 bytes (two rows to a vector when 8 do): the bytes past
// the cell's columns count as key, so they are written back as they were
// read. A block may thus reach into the next glyph's columns, which are drawn
// after it from what it leaves, but the caller keeps it inside both buffers.
template <int Bytes, bool IsStencil>
void InkNarrowRows(uint8_t* d, int destPitch, const uint8_t* s, int sourcePitch, int width,
                   int rows, const KeyedVectors<Bytes>& v) {
    static_assert(Bytes == 1 || Bytes == 2);
    const int bytes = width * Bytes;
    const __m128i lanes = bytes <= 8
                              ? _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7)
                              : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i past = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(bytes - 1)));
    auto ink = [&](__m128i src, __m128i dst) {
        const __m128i key = Bytes == 1 ? _mm_cmpeq_epi8(src, v.Key) : _mm_cmpeq_epi16(src, v.Key);
        const __m128i skip = _mm_or_si128(key, past);
        const __m128i take = IsStencil ? v.Fill : src;
        return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, take));
    };
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    if (bytes > 8) {
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ink(load(s), load(d)));
        return;
    }
    int r = 0;
    for (; r + 2 <= rows; r += 2, d += 2 * destPitch, s += 2 * sourcePitch) {
        const __m128i out = ink(_mm_unpacklo_epi64(Load8(s), Load8(s + sourcePitch)),
                                _mm_unpacklo_epi64(Load8(d), Load8(d + destPitch)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + destPitch), _mm_unpackhi_epi64(out, out));
    }
    if (r < rows) _mm_storel_epi64(reinterpret_cast<__m128i*>(d), ink(Load8(s), Load8(d)));
}

// wideOk: a 16-byte block from any row of the cell stays inside both buffers,
// so a cell narrower than six pixels takes one block per row, the bytes past
// its columns written back as read (see InkNarrowRows).
void InkRows24(uint8_t* d, int destPitch, const uint8_t* s, int sourcePitch, int width, int rows,
               const Keyed24Vectors& v, uint32_t key, uint32_t pixel, bool wideOk) {
    if (width >= 6) {
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
            KeyedRow24Sse2(d, s, width, v);
        return;
    }
    if (wideOk) {
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i past = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(3 * width - 1)));
        for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch) {
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i inked =
                v.Apply(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), dst, 0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             _mm_or_si128(_mm_and_si128(past, dst), _mm_andnot_si128(past, inked)));
        }
        return;
    }
    for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = Load24(s + x * 3);
            if (p != key) Store24(d + x * 3, v.Stencil ? pixel : p);
        }
}

}  // namespace
#endif

void DrawTextCells(int depth, int destPitch, int sourcePitch, const TextCell* cells, size_t count,
                   bool stencil, uint32_t key, uint32_t pixel, uint32_t back,
                   [[maybe_unused]] const uint8_t* destEnd,
                   [[maybe_unused]] const uint8_t* sourceEnd) {
    ForDepth(depth, [&](auto px, auto) {
        using P = decltype(px);
        const uint32_t k = stencil ? 0 : P::Significant(key);
#if defined(__SSE2__)
        using Vectors = std::conditional_t<P::Bytes == 3, Keyed24Vectors,
                                           KeyedVectors<P::Bytes == 3 ? 4 : P::Bytes>>;
        const Vectors vectors(k, stencil, pixel);
#endif
        for (size_t i = 0; i < count; ++i) {
            const TextCell& cell = cells[i];
            uint8_t* d = cell.Dest;
            const int width = cell.Width, rows = cell.Rows;
            if (cell.Source == nullptr) {
                for (int r = 0; r < rows; ++r, d += destPitch) {
                    if constexpr (P::Bytes == 1)
                        std::memset(d, static_cast<int>(back & 0xFF), static_cast<size_t>(width));
                    else
                        for (int x = 0; x < width; ++x) P::Put(d + x * P::Bytes, back);
                }
                continue;
            }
#if defined(__SSE2__)
            if constexpr (P::Bytes == 1 || P::Bytes == 2) {
                const int bytes = width * P::Bytes;
                const std::ptrdiff_t block = bytes <= 8 ? 8 : 16;
                const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(rows) - 1;
                if (bytes < 16 && destEnd - d >= lastRow * destPitch + block &&
                    sourceEnd - cell.Source >= lastRow * sourcePitch + block) {
                    if (stencil)
                        InkNarrowRows<P::Bytes, true>(d, destPitch, cell.Source, sourcePitch, width,
                                                      rows, vectors);
                    else
                        InkNarrowRows<P::Bytes, false>(d, destPitch, cell.Source, sourcePitch,
                                                       width, rows, vectors);
                    continue;
                }
            }
            if constexpr (P::Bytes == 3) {
                const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(rows) - 1;
                const bool wideOk = destEnd - d >= lastRow * destPitch + 16 &&
                                    sourceEnd - cell.Source >= lastRow * sourcePitch + 16;
                InkRows24(d, destPitch, cell.Source, sourcePitch, width, rows, vectors, k, pixel,
                          wideOk);
            } else if (stencil)
                InkRows<P::Bytes, true>(d, destPitch, cell.Source, sourcePitch, width, rows,
                                        vectors);
            else
                InkRows<P::Bytes, false>(d, destPitch, cell.Source, sourcePitch, width, rows,
                                         vectors);
#else
            const uint8_t* s = cell.Source;
            for (int r = 0; r < rows; ++r, d += destPitch, s += sourcePitch)
                for (int x = 0; x < width; ++x) {
                    const uint32_t v = P::Get(s + x * P::Bytes);
                    if (P::Significant(v) != k) P::Put(d + x * P::Bytes, stencil ? pixel : v);
                }
#endif
        }
    });
}

void Shade(int depth, uint8_t* dst, int dstPitch, int width, int height, const uint8_t* shadeRow,
           int level, bool rgbLinear) {
    if (rgbLinear && (depth == 24 || depth == 32)) {
        ShadeLinearBytes(dst, dstPitch, width, height, level, depth == 24 ? 3 : 4, shadeRow);
        return;
    }
    if (rgbLinear && (depth == 15 || depth == 16)) {
        ShadeLinear16(dst, dstPitch, width, height, level, depth == 16);
        return;
    }
    uint8_t lut5[32], lut6[64];
    ChannelTables(shadeRow, lut5, lut6);
    const bool wide = depth == 8 && avx2::Available();
    ForDepth(depth, [&](auto px, auto d) {
        using P = decltype(px);
        constexpr int D = decltype(d)::value;
        for (int y = 0; y < height; ++y) {
            uint8_t* p = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            int start = 0;
            if constexpr (D == 8)
                if (wide)
                    start = static_cast<int>(
                        avx2::LookupBytesRow(p, static_cast<size_t>(width), shadeRow));
            for (int x = start; x < width; ++x)
                P::Put(p + x * P::Bytes,
                       ShadePixel<D>(P::Get(p + x * P::Bytes), shadeRow, lut5, lut6));
        }
    });
}

#if defined(__SSE2__)
namespace {

// floor(v * level / 127), exact where below 256, on 16-bit lanes.
inline __m128i ScaleLanes(__m128i v16, __m128i level16) {
    return _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_mullo_epi16(v16, level16), _mm_set1_epi16(static_cast<short>(33027))),
        6);
}

// A row of a shade map over 15- or 16-bit pixels, eight at a time; returns the pixels done.
int ShadeMapRow16Sse2(uint8_t* p, const uint8_t* m, int width, bool is565) {
    const int redShift = is565 ? 11 : 10;
    const __m128i redCount = _mm_cvtsi32_si128(redShift);
    const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(is565 ? 63 : 31);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 2));
        __m128i level =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + x)), zero);
        __m128i r =
            _mm_min_epi16(ScaleLanes(_mm_and_si128(_mm_srl_epi16(v, redCount), five), level), five);
        __m128i g =
            _mm_min_epi16(ScaleLanes(_mm_and_si128(_mm_srli_epi16(v, 5), green), level), green);
        __m128i b = _mm_min_epi16(ScaleLanes(_mm_and_si128(v, five), level), five);
        __m128i out =
            _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r, redCount), _mm_slli_epi16(g, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x * 2), out);
    }
    return x;
}

// The same over 32-bit pixels, four at a time, keeping the fourth byte.
int ShadeMapRow32Sse2(uint8_t* p, const uint8_t* m, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 4));
        uint32_t levels;
        std::memcpy(&levels, m + x, 4);
        __m128i l = _mm_cvtsi32_si128(static_cast<int>(levels));
        l = _mm_unpacklo_epi8(l, l);
        l = _mm_unpacklo_epi16(l, l);  // each level in the four bytes of its pixel
        __m128i lo = ScaleLanes(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(l, zero));
        __m128i hi = ScaleLanes(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(l, zero));
        __m128i out = _mm_packus_epi16(lo, hi);  // caps at 255
        out = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x * 4), out);
    }
    return x;
}

}  // namespace
#endif

#if defined(__SSE2__)
namespace {

// The two 64-bit halves of a vector.
inline void Halves(__m128i v, uint64_t& low, uint64_t& high) {
    low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
}

// 8-bit pixels through the 64 KiB ShadeTable, each with its own level,
// sixteen at a time: the indices level * 256 + pixel are interleaved in
// vectors and the sixteen look-ups do not wait on each other. Returns the
// pixels done.
int ShadeMapRow8Sse2(uint8_t* p, const uint8_t* m, int width, const uint8_t* table) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i level = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
        uint64_t q[4];
        Halves(_mm_unpacklo_epi8(v, level), q[0], q[1]);
        Halves(_mm_unpackhi_epi8(v, level), q[2], q[3]);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) p[x + 4 * j + k] = table[(q[j] >> (16 * k)) & 0xFFFF];
    }
    return x;
}

// 8-bit blending through the 1 MiB AlphaTable, index (a >> 4) << 16 |
// source << 8 | destination, sixteen pixels at a time in the same way. The
// rows must not overlap.
int AlphaRow8Sse2(uint8_t* d, const uint8_t* s, const uint8_t* a, int width, const uint8_t* table) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pairs[2] = {_mm_unpacklo_epi8(dv, sv), _mm_unpackhi_epi8(dv, sv)};
        const __m128i weights[2] = {_mm_srli_epi16(_mm_unpacklo_epi8(av, zero), 4),
                                    _mm_srli_epi16(_mm_unpackhi_epi8(av, zero), 4)};
        uint64_t q[8];
        for (int h = 0; h < 2; ++h) {
            Halves(_mm_unpacklo_epi16(pairs[h], weights[h]), q[4 * h], q[4 * h + 1]);
            Halves(_mm_unpackhi_epi16(pairs[h], weights[h]), q[4 * h + 2], q[4 * h + 3]);
        }
        for (int j = 0; j < 8; ++j) {
            d[x + 2 * j] = table[q[j] & 0xFFFFFFFFu];
            d[x + 2 * j + 1] = table[q[j] >> 32];
        }
    }
    return x;
}

}  // namespace
#endif

void ShadeMapped(int depth, uint8_t* dst, int dstPitch, const uint8_t* map, int mapPitch, int width,
                 int height, const uint8_t* shadeTable, bool rgbLinear) {
    const ChannelShades& channels = LinearChannels();
    [[maybe_unused]] const bool wide = avx2::Available();
    ForDepth(depth, [&](auto px, auto d) {
        using P = decltype(px);
        constexpr int D = decltype(d)::value;
        for (int y = 0; y < height; ++y) {
            uint8_t* p = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            const uint8_t* m = map + static_cast<std::ptrdiff_t>(y) * mapPitch;
            int start = 0;
#if defined(__SSE2__)
            if constexpr (D == 8) {
                start = ShadeMapRow8Sse2(p, m, width, shadeTable);
            } else if constexpr (D == 15 || D == 16) {
                if (rgbLinear) {
                    start = wide ? avx2::ShadeMap16Row(p, m, width, D == 16) : 0;
                    start += ShadeMapRow16Sse2(p + start * 2, m + start, width - start, D == 16);
                }
            } else if constexpr (D == 32) {
                if (rgbLinear) {
                    start = wide ? avx2::ShadeMap32Row(p, m, width) : 0;
                    start += ShadeMapRow32Sse2(p + start * 4, m + start, width - start);
                }
            } else if constexpr (D == 24) {
                if (rgbLinear) {
                    start = wide ? avx2::ShadeMap24Row(p, m, width) : 0;
                    if (ssse3::Available())
                        start += ssse3::ShadeMapRow24(p + start * 3, m + start, width - start);
                }
            }
#endif
            for (int x = start; x < width; ++x) {
                const uint32_t level = m[x];
                const uint32_t v = P::Get(p + x * P::Bytes);
                uint32_t out;
                if constexpr (D == 8) {
                    out = shadeTable[level * 256 + v];
                } else if (!rgbLinear) {
                    // A table of another shape: look each channel up.
                    const uint8_t* row = shadeTable + static_cast<size_t>(level) * 256;
                    uint8_t lut5[32], lut6[64];
                    ChannelTables(row, lut5, lut6);
                    out = ShadePixel<D>(v, row, lut5, lut6);
                } else if constexpr (D == 15) {
                    const uint8_t* t = channels.Five[level];
                    out = (static_cast<uint32_t>(t[(v >> 10) & 31]) << 10) |
                          (static_cast<uint32_t>(t[(v >> 5) & 31]) << 5) | t[v & 31];
                } else if constexpr (D == 16) {
                    const uint8_t* t5 = channels.Five[level];
                    const uint8_t* t6 = channels.Six[level];
                    out = (static_cast<uint32_t>(t5[(v >> 11) & 31]) << 11) |
                          (static_cast<uint32_t>(t6[(v >> 5) & 63]) << 5) | t5[v & 31];
                } else {
                    const uint8_t* row = shadeTable + static_cast<size_t>(level) * 256;
                    out = (v & 0xFF000000u) | (static_cast<uint32_t>(row[(v >> 16) & 0xFF]) << 16) |
                          (static_cast<uint32_t>(row[(v >> 8) & 0xFF]) << 8) | row[v & 0xFF];
                }
                P::Put(p + x * P::Bytes, out);
            }
        }
    });
}

namespace {

// d + floor((s - d) * a / 256) on one channel.
inline uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t a) {
    int diff = static_cast<int>(s) - static_cast<int>(d);
    return static_cast<uint32_t>(static_cast<int>(d) + ((diff * static_cast<int>(a)) >> 8));
}

}  // namespace

#if defined(__SSE2__)
namespace {

// Four 32-bit pixels at a time: d + floor((s - d) * a / 256) equals
// floor((d * (256 - a) + s * a) / 256), whose terms are never negative and
// fit 16-bit lanes. The fourth byte of the destination is kept.
int AlphaRow32Sse2(uint8_t* d, const uint8_t* s, const uint8_t* a, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
        uint32_t weights;
        std::memcpy(&weights, a + x, 4);
        __m128i w = _mm_cvtsi32_si128(static_cast<int>(weights));
        w = _mm_unpacklo_epi8(w, w);
        w = _mm_unpacklo_epi16(w, w);  // each weight in the four bytes of its pixel
        auto blend = [&](__m128i s16, __m128i d16, __m128i w16) {
            __m128i sum = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, w16)),
                                        _mm_mullo_epi16(s16, w16));
            return _mm_srli_epi16(sum, 8);
        };
        __m128i lo = blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero),
                           _mm_unpacklo_epi8(w, zero));
        __m128i hi = blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero),
                           _mm_unpackhi_epi8(w, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), out);
    }
    return x;
}

// Eight 15- or 16-bit pixels at a time, each channel on its own width with
// the same identity as above.
int AlphaRow16Sse2(uint8_t* d, const uint8_t* s, const uint8_t* a, int width, bool is565) {
    const int redShift = is565 ? 11 : 10;
    const __m128i redCount = _mm_cvtsi32_si128(redShift);
    const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(is565 ? 63 : 31);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 2));
        const __m128i w =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x)), zero);
        const __m128i rest = _mm_sub_epi16(full, w);
        auto blend = [&](__m128i sc, __m128i dc) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dc, rest), _mm_mullo_epi16(sc, w)),
                                  8);
        };
        const __m128i r = blend(_mm_and_si128(_mm_srl_epi16(sv, redCount), five),
                                _mm_and_si128(_mm_srl_epi16(dv, redCount), five));
        const __m128i g = blend(_mm_and_si128(_mm_srli_epi16(sv, 5), green),
                                _mm_and_si128(_mm_srli_epi16(dv, 5), green));
        const __m128i b = blend(_mm_and_si128(sv, five), _mm_and_si128(dv, five));
        const __m128i out =
            _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r, redCount), _mm_slli_epi16(g, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2), out);
    }
    return x;
}

}  // namespace
#endif

void Alpha(int depth, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
           const uint8_t* alpha, int alphaPitch, int width, int height, const uint8_t* alphaTable) {
    [[maybe_unused]] const bool wide = avx2::Available();
    ForDepth(depth, [&](auto px, auto dd) {
        using P = decltype(px);
        constexpr int D = decltype(dd)::value;
        for (int y = 0; y < height; ++y) {
            uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
            const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
            const uint8_t* a = alpha + static_cast<std::ptrdiff_t>(y) * alphaPitch;
            int x = 0;
#if defined(__SSE2__)
            const bool apart = d + width * P::Bytes <= s || s + width * P::Bytes <= d;
            if constexpr (D == 8) {
                if (apart) x = AlphaRow8Sse2(d, s, a, width, alphaTable);
            } else if constexpr (D == 32) {
                if (apart) {
                    x = wide ? avx2::Alpha32Row(d, s, a, width) : 0;
                    x += AlphaRow32Sse2(d + x * 4, s + x * 4, a + x, width - x);
                }
            } else if constexpr (D == 24) {
                if (apart) {
                    x = wide ? avx2::Alpha24Row(d, s, a, width) : 0;
                    if (ssse3::Available())
                        x += ssse3::AlphaRow24(d + x * 3, s + x * 3, a + x, width - x);
                }
            } else if constexpr (D == 15 || D == 16) {
                if (apart) {
                    x = wide ? avx2::Alpha16Row(d, s, a, width, D == 16) : 0;
                    x += AlphaRow16Sse2(d + x * 2, s + x * 2, a + x, width - x, D == 16);
                }
            }
#endif
            for (; x < width; ++x) {
                uint32_t sv = P::Get(s + x * P::Bytes), dv = P::Get(d + x * P::Bytes), w = a[x];
                uint32_t out;
                if constexpr (D == 8) {
                    out = alphaTable[(static_cast<size_t>(w >> 4) << 16) | (sv << 8) | dv];
                } else if constexpr (D == 15) {
                    out = (BlendChannel((sv >> 10) & 31, (dv >> 10) & 31, w) << 10) |
                          (BlendChannel((sv >> 5) & 31, (dv >> 5) & 31, w) << 5) |
                          BlendChannel(sv & 31, dv & 31, w);
                } else if constexpr (D == 16) {
                    out = (BlendChannel((sv >> 11) & 31, (dv >> 11) & 31, w) << 11) |
                          (BlendChannel((sv >> 5) & 63, (dv >> 5) & 63, w) << 5) |
                          BlendChannel(sv & 31, dv & 31, w);
                } else {
                    out = (dv & 0xFF000000u) |
                          (BlendChannel((sv >> 16) & 0xFF, (dv >> 16) & 0xFF, w) << 16) |
                          (BlendChannel((sv >> 8) & 0xFF, (dv >> 8) & 0xFF, w) << 8) |
                          BlendChannel(sv & 0xFF, dv & 0xFF, w);
                }
                P::Put(d + x * P::Bytes, out);
            }
        }
    });
}

namespace {

#if defined(__SSE2__)
// Sums the bytes of a row per channel for 24- and 32-bit pixels (blue, green,
// red in memory order), 16 bytes at a time; returns the bytes done.
size_t SumChannelsSse2(const uint8_t* row, size_t rowBytes, int bytesPerPixel, uint64_t sums[3]) {
    // Which channel each byte of a block belongs to repeats every 16 bytes
    // for 32-bit pixels and every 48 for 24-bit ones.
    const int period = bytesPerPixel == 4 ? 1 : 3;
    alignas(16) uint8_t masks[3][3][16];
    for (int block = 0; block < period; ++block)
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < 16; ++i) {
                int offset = (block * 16 + i) % bytesPerPixel;
                masks[block][channel][i] = offset == channel ? 0xFF : 0;
            }
    const __m128i zero = _mm_setzero_si128();
    __m128i total[3] = {zero, zero, zero};
    size_t i = 0;
    int block = 0;
    for (; i + 16 <= rowBytes; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        for (int c = 0; c < 3; ++c) {
            __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[block][c]));
            total[c] = _mm_add_epi64(total[c], _mm_sad_epu8(_mm_and_si128(v, mask), zero));
        }
        block = block + 1 == period ? 0 : block + 1;
    }
    // Only whole pixels were summed: stop on a pixel boundary.
    for (int c = 0; c < 3; ++c) {
        alignas(16) uint64_t lanes[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), total[c]);
        // Memory order is blue, green, red: sums are red, green, blue.
        sums[2 - c] += lanes[0] + lanes[1];
    }
    return i;
}

// Channel sums of a 15- or 16-bit row, eight pixels at a time, already scaled
// to 8-bit values as the plain loop does; returns the pixels done.
int SumChannels16Sse2(const uint8_t* row, int width, bool is565, uint64_t sums[3]) {
    const int redShift = is565 ? 11 : 10;
    const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(is565 ? 63 : 31);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i redCount = _mm_cvtsi32_si128(redShift);
    __m128i total[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 2));
        // Pairs of 16-bit fields summed into 32-bit lanes: a row cannot overflow them.
        total[0] = _mm_add_epi32(
            total[0], _mm_madd_epi16(_mm_and_si128(_mm_srl_epi16(v, redCount), five), ones));
        total[1] = _mm_add_epi32(total[1],
                                 _mm_madd_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), green), ones));
        total[2] = _mm_add_epi32(total[2], _mm_madd_epi16(_mm_and_si128(v, five), ones));
    }
    const uint64_t scale[3] = {8, is565 ? 4u : 8u, 8};
    for (int c = 0; c < 3; ++c) {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), total[c]);
        sums[c] += (static_cast<uint64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3]) * scale[c];
    }
    return x;
}
#endif

}  // namespace

void Average(int depth, const uint8_t* src, int srcPitch, int width, int height,
             const Palette* palette, uint64_t sums[3]) {
    if (depth == 8) {
        // Count each index (four tallies, so runs of one index do not wait on
        // each other), then weigh the palette entries once.
        std::vector<uint64_t> counts(4 * 256, 0);
        for (int y = 0; y < height; ++y) {
            const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
            int x = 0;
            for (; x + 4 <= width; x += 4) {
                ++counts[s[x]];
                ++counts[256 + s[x + 1]];
                ++counts[512 + s[x + 2]];
                ++counts[768 + s[x + 3]];
            }
            for (; x < width; ++x) ++counts[s[x]];
        }
        if (palette != nullptr)
            for (int e = 0; e < 256; ++e) {
                uint64_t n = counts[e] + counts[256 + e] + counts[512 + e] + counts[768 + e];
                for (int c = 0; c < 3; ++c) sums[c] += n * (*palette)[e * 3 + c];
            }
        return;
    }
    ForDepth(depth, [&](auto px, auto dd) {
        using P = decltype(px);
        constexpr int D = decltype(dd)::value;
        for (int y = 0; y < height; ++y) {
            const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
            int x = 0;
#if defined(__SSE2__)
            if constexpr (D == 24 || D == 32) {
                // Whole 48- (24-bit) or 16-byte (32-bit) runs keep the channel order.
                const size_t unit = D == 24 ? 48 : 16;
                const size_t bytes = (static_cast<size_t>(width) * P::Bytes / unit) * unit;
                SumChannelsSse2(s, bytes, P::Bytes, sums);
                x = static_cast<int>(bytes / P::Bytes);
            } else {
                x = SumChannels16Sse2(s, width, D == 16, sums);
            }
#endif
            for (; x < width; ++x) {
                uint32_t p = P::Get(s + x * P::Bytes);
                if constexpr (D == 15) {
                    sums[0] += (p >> 7) & 0xF8;
                    sums[1] += (p >> 2) & 0xF8;
                    sums[2] += (p & 0x1F) * 8;
                } else if constexpr (D == 16) {
                    sums[0] += (p >> 8) & 0xF8;
                    sums[1] += (p >> 3) & 0xFC;
                    sums[2] += (p & 0x1F) * 8;
                } else {
                    sums[0] += (p >> 16) & 0xFF;
                    sums[1] += (p >> 8) & 0xFF;
                    sums[2] += p & 0xFF;
                }
            }
        }
    });
}

}  // namespace tarn::pixel_loops
