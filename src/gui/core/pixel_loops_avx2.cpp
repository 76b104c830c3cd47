#include "gui/core/pixel_loops_avx2.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARN_HAVE_AVX2_PATH 1
#endif

namespace tarn::pixel_loops::avx2 {

#if defined(TARN_HAVE_AVX2_PATH)

bool Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

namespace {

// floor(v * level / 127), exact where below 256 (see the SSE2 loop).
__attribute__((target("avx2"))) inline __m256i Scale16(__m256i v16, __m256i level16) {
    __m256i y = _mm256_mullo_epi16(v16, level16);
    return _mm256_srli_epi16(_mm256_mulhi_epu16(y, _mm256_set1_epi16(static_cast<short>(33027))),
                             6);
}

}  // namespace

__attribute__((target("avx2"))) size_t ShadeBytesRow(uint8_t* row, size_t rowBytes, int level,
                                                     bool keepFourth) {
    const __m256i level16 = _mm256_set1_epi16(static_cast<short>(level));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = keepFourth ? _mm256_set1_epi32(static_cast<int>(0xFF000000u)) : zero;
    size_t i = 0;
    for (; i + 32 <= rowBytes; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        // unpack and pack work within 128-bit lanes, so the byte order is kept.
        __m256i lo = Scale16(_mm256_unpacklo_epi8(v, zero), level16);
        __m256i hi = Scale16(_mm256_unpackhi_epi8(v, zero), level16);
        __m256i shaded = _mm256_packus_epi16(lo, hi);  // caps at 255
        __m256i out = _mm256_or_si256(_mm256_and_si256(keep, v), _mm256_andnot_si256(keep, shaded));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), out);
    }
    return i;
}

// Sixteen shuffles look each byte up in the sixteen 16-entry parts of the
// table by its low four bits; four rounds of blends then pick the part named
// by the high four bits, one bit a round (a blend reads bit 7 of each byte,
// so each round shifts the next bit there).
__attribute__((target("avx2"))) size_t LookupBytesRow(uint8_t* row, size_t rowBytes,
                                                      const uint8_t* table) {
    __m256i parts[16];
    for (int k = 0; k < 16; ++k)
        parts[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    const __m256i low = _mm256_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 32 <= rowBytes; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        const __m256i index = _mm256_and_si256(v, low);
        __m256i r[16];
        for (int k = 0; k < 16; ++k) r[k] = _mm256_shuffle_epi8(parts[k], index);
        __m256i bit = _mm256_slli_epi16(v, 3);  // bit 4 to bit 7
        for (int k = 0; k < 8; ++k) r[k] = _mm256_blendv_epi8(r[2 * k], r[2 * k + 1], bit);
        bit = _mm256_slli_epi16(v, 2);
        for (int k = 0; k < 4; ++k) r[k] = _mm256_blendv_epi8(r[2 * k], r[2 * k + 1], bit);
        bit = _mm256_slli_epi16(v, 1);
        for (int k = 0; k < 2; ++k) r[k] = _mm256_blendv_epi8(r[2 * k], r[2 * k + 1], bit);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_blendv_epi8(r[0], r[1], v));
    }
    return i;
}

__attribute__((target("avx2"))) int Shade16Row(uint8_t* row, int width, int level, bool is565) {
    const __m256i level16 = _mm256_set1_epi16(static_cast<short>(level));
    const __m256i five = _mm256_set1_epi16(31);
    const __m256i green = _mm256_set1_epi16(is565 ? 63 : 31);
    const int redShift = is565 ? 11 : 10;
    const __m128i redCount = _mm_cvtsi32_si128(redShift);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 2));
        __m256i r = _mm256_and_si256(_mm256_srl_epi16(v, redCount), five);
        __m256i g = _mm256_and_si256(_mm256_srli_epi16(v, 5), green);
        __m256i b = _mm256_and_si256(v, five);
        r = _mm256_min_epi16(Scale16(r, level16), five);
        g = _mm256_min_epi16(Scale16(g, level16), green);
        b = _mm256_min_epi16(Scale16(b, level16), five);
        __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_sll_epi16(r, redCount), _mm256_slli_epi16(g, 5)), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 2), out);
    }
    return x;
}

namespace {

// Eight map bytes, each repeated over the four bytes of its 32-bit pixel.
__attribute__((target("avx2"))) inline __m256i SpreadEight(const uint8_t* map) {
    const __m256i bytes =
        _mm256_broadcastsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(map)));
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                                            4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    return _mm256_shuffle_epi8(bytes, spread);
}

// d + floor((s - d) * a / 256) on 16-bit lanes.
// One multiply: the high half of ((s - d) * 128) * (2 * a) is
// floor((s - d) * a / 256), both factors fitting signed 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Blend16(__m256i s16, __m256i d16, __m256i w16) {
    const __m256i step = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s16, d16), 7),
                                            _mm256_add_epi16(w16, w16));
    return _mm256_add_epi16(d16, step);
}

}  // namespace

__attribute__((target("avx2"))) int ShadeMap16Row(uint8_t* row, const uint8_t* map, int width,
                                                  bool is565) {
    const __m256i five = _mm256_set1_epi16(31);
    const __m256i green = _mm256_set1_epi16(is565 ? 63 : 31);
    const __m128i redCount = _mm_cvtsi32_si128(is565 ? 11 : 10);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 2));
        __m256i level =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + x)));
        __m256i r = _mm256_and_si256(_mm256_srl_epi16(v, redCount), five);
        __m256i g = _mm256_and_si256(_mm256_srli_epi16(v, 5), green);
        __m256i b = _mm256_and_si256(v, five);
        r = _mm256_min_epi16(Scale16(r, level), five);
        g = _mm256_min_epi16(Scale16(g, level), green);
        b = _mm256_min_epi16(Scale16(b, level), five);
        __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_sll_epi16(r, redCount), _mm256_slli_epi16(g, 5)), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 2), out);
    }
    return x;
}

__attribute__((target("avx2"))) int ShadeMap32Row(uint8_t* row, const uint8_t* map, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 4));
        __m256i level = SpreadEight(map + x);
        // unpack and pack work within 128-bit lanes, so the byte order is kept.
        __m256i lo = Scale16(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(level, zero));
        __m256i hi = Scale16(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(level, zero));
        __m256i out = _mm256_packus_epi16(lo, hi);  // caps at 255
        out = _mm256_or_si256(_mm256_and_si256(keep, v), _mm256_andnot_si256(keep, out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 4), out);
    }
    return x;
}

__attribute__((target("avx2"))) int Alpha16Row(uint8_t* dst, const uint8_t* src,
                                               const uint8_t* alpha, int width, bool is565) {
    const __m256i five = _mm256_set1_epi16(31);
    const __m256i green = _mm256_set1_epi16(is565 ? 63 : 31);
    const __m128i redCount = _mm_cvtsi32_si128(is565 ? 11 : 10);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x * 2));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x * 2));
        __m256i w =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x)));
        __m256i r = Blend16(_mm256_and_si256(_mm256_srl_epi16(s, redCount), five),
                            _mm256_and_si256(_mm256_srl_epi16(d, redCount), five), w);
        __m256i g = Blend16(_mm256_and_si256(_mm256_srli_epi16(s, 5), green),
                            _mm256_and_si256(_mm256_srli_epi16(d, 5), green), w);
        __m256i b = Blend16(_mm256_and_si256(s, five), _mm256_and_si256(d, five), w);
        __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_sll_epi16(r, redCount), _mm256_slli_epi16(g, 5)), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x * 2), out);
    }
    return x;
}

__attribute__((target("avx2"))) int Alpha32Row(uint8_t* dst, const uint8_t* src,
                                               const uint8_t* alpha, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x * 4));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x * 4));
        __m256i w = SpreadEight(alpha + x);
        __m256i lo = Blend16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                             _mm256_unpacklo_epi8(w, zero));
        __m256i hi = Blend16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                             _mm256_unpackhi_epi8(w, zero));
        __m256i out = _mm256_packus_epi16(lo, hi);
        out = _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x * 4), out);
    }
    return x;
}

namespace {

// Five pixels (15 bytes) in each half: the low half at p, the high half at
// p + 15. The sixteenth byte of each half lies outside its five pixels.
__attribute__((target("avx2"))) inline __m256i LoadTenPixels(const uint8_t* p) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 15)), 1);
}

// Low half first: the high half's first byte is the low half's sixteenth.
__attribute__((target("avx2"))) inline void StoreTenPixels(uint8_t* p, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 15), _mm256_extracti128_si256(v, 1));
}

// The map bytes of ten pixels, each over its pixel's three bytes; 0 in the
// sixteenth byte of each half.
__attribute__((target("avx2"))) inline __m256i SpreadTen(const uint8_t* map) {
    auto five = [](const uint8_t* m) {
        uint32_t four;
        std::memcpy(&four, m, 4);
        return _mm_cvtsi64_si128(
            static_cast<long long>(four | (static_cast<uint64_t>(m[4]) << 32)));
    };
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(five(map)), five(map + 5), 1);
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, -128, 0, 0,
                                            0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, -128);
    return _mm256_shuffle_epi8(bytes, spread);
}

__attribute__((target("avx2"))) inline __m256i OutsideTen() {
    return _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, -1);
}

__attribute__((target("avx2"))) inline __m256i ShadeTen(__m256i v, const uint8_t* map) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = OutsideTen();
    const __m256i level = SpreadTen(map);
    __m256i lo = Scale16(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(level, zero));
    __m256i hi = Scale16(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(level, zero));
    __m256i out = _mm256_packus_epi16(lo, hi);  // caps at 255
    return _mm256_or_si256(_mm256_and_si256(keep, v), _mm256_andnot_si256(keep, out));
}

}  // namespace

namespace {

__attribute__((target("avx2"))) inline __m256i LoadBytes(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One step of Keyed24Row: take is the value of the pixels not skipped.
__attribute__((target("avx2"))) inline __m256i KeyedEight(__m256i s, __m256i d, __m256i toHalves,
                                                          __m256i toLanes, __m256i toBytes,
                                                          __m256i fromHalves, __m256i keyLanes,
                                                          __m256i ones, __m256i take) {
    const __m256i lanes = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(s, toHalves), toLanes);
    const __m256i differs = _mm256_xor_si256(_mm256_cmpeq_epi32(lanes, keyLanes), ones);
    const __m256i spread =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(differs, toBytes), fromHalves);
    return _mm256_blendv_epi8(d, take, spread);
}

}  // namespace

// Eight pixels (24 bytes) a step, read and written as 32 bytes: the pixels
// are spread to one 32-bit lane each (four per 128-bit half) and compared
// whole, then the verdict is spread back over their three bytes. The last
// eight bytes of each step are kept, so a step's store rewrites the start of
// the next step with the value it had; the next step is loaded first.
__attribute__((target("avx2"))) int Keyed24Row(uint8_t* dst, const uint8_t* src, int width,
                                               uint32_t key, bool stencil, uint32_t pixel) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 32) return 0;
    const __m256i toHalves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i toLanes = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                             0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i toBytes = _mm256_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1,
                                             0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1);
    // Dwords 3 and 7 of the spread verdict are zero: bytes 24 to 31 are kept.
    const __m256i fromHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 3);
    const __m256i keyLanes = _mm256_set1_epi32(static_cast<int>(stencil ? 0 : key & 0xFFFFFF));
    const __m256i ones = _mm256_set1_epi8(-1);
    uint8_t pattern[32];
    for (int i = 0; i < 32; ++i) pattern[i] = static_cast<uint8_t>(pixel >> (8 * (i % 3)));
    const __m256i fill = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern));
    __m256i s = LoadBytes(src), d = LoadBytes(dst);
    size_t i = 0;
    for (; i + 24 + 32 <= n; i += 24) {
        const __m256i nextS = LoadBytes(src + i + 24), nextD = LoadBytes(dst + i + 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            KeyedEight(s, d, toHalves, toLanes, toBytes, fromHalves, keyLanes, ones,
                                       stencil ? fill : s));
        s = nextS;
        d = nextD;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        KeyedEight(s, d, toHalves, toLanes, toBytes, fromHalves, keyLanes, ones,
                                   stencil ? fill : s));
    return static_cast<int>((i + 24) / 3);
}

// Both 24-bit rows go 30 bytes a step; a step's stores rewrite the first byte
// of the next step with the value it had, so the next step is loaded first.
__attribute__((target("avx2"))) int ShadeMap24Row(uint8_t* row, const uint8_t* map, int width) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 31) return 0;
    __m256i v = LoadTenPixels(row);
    size_t i = 0;
    int x = 0;
    for (; i + 61 <= n; i += 30, x += 10) {
        const __m256i next = LoadTenPixels(row + i + 30);
        StoreTenPixels(row + i, ShadeTen(v, map + x));
        v = next;
    }
    StoreTenPixels(row + i, ShadeTen(v, map + x));
    return x + 10;
}

// Eight pixels (24 bytes) a step, read and written as 32 bytes whose last
// eight are kept, as Keyed24Row does: blending is the same sum for every
// byte, so only the weights need spreading over each pixel's three bytes.
__attribute__((target("avx2"))) int Alpha24Row(uint8_t* dst, const uint8_t* src,
                                               const uint8_t* alpha, int width) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 32) return 0;
    const __m256i zero = _mm256_setzero_si256();
    // Byte j of the step belongs to pixel j / 3; both halves see all eight weights.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6,
                                            6, 6, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i keep = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, -1, -1);
    __m256i d = LoadBytes(dst);
    size_t i = 0;
    int x = 0;
    for (;; i += 24, x += 8) {
        const bool more = i + 24 + 32 <= n;
        const __m256i next = more ? LoadBytes(dst + i + 24) : d;
        const __m256i s = LoadBytes(src + i);
        uint64_t eight;
        std::memcpy(&eight, alpha + x, 8);
        const __m256i w =
            _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(eight)), spread);
        const __m256i lo = Blend16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                   _mm256_unpacklo_epi8(w, zero));
        const __m256i hi = Blend16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                   _mm256_unpackhi_epi8(w, zero));
        const __m256i out = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        d = next;
        if (!more) break;
    }
    return x + 8;
}

#else

bool Available() {
    return false;
}
size_t ShadeBytesRow(uint8_t*, size_t, int, bool) {
    return 0;
}
int Shade16Row(uint8_t*, int, int, bool) {
    return 0;
}
size_t LookupBytesRow(uint8_t*, size_t, const uint8_t*) {
    return 0;
}
int ShadeMap16Row(uint8_t*, const uint8_t*, int, bool) {
    return 0;
}
int ShadeMap32Row(uint8_t*, const uint8_t*, int) {
    return 0;
}
int Alpha16Row(uint8_t*, const uint8_t*, const uint8_t*, int, bool) {
    return 0;
}
int Alpha32Row(uint8_t*, const uint8_t*, const uint8_t*, int) {
    return 0;
}
int ShadeMap24Row(uint8_t*, const uint8_t*, int) {
    return 0;
}
int Keyed24Row(uint8_t*, const uint8_t*, int, uint32_t, bool, uint32_t) {
    return 0;
}
int Alpha24Row(uint8_t*, const uint8_t*, const uint8_t*, int) {
    return 0;
}

#endif

}  // namespace tarn::pixel_loops::avx2
