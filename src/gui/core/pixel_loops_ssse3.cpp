#include "gui/core/pixel_loops_ssse3.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARN_HAVE_SSSE3_PATH 1
#endif

namespace tarn::pixel_loops::ssse3 {

#if defined(TARN_HAVE_SSSE3_PATH)

bool Available() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}

namespace {

// The map bytes of five pixels, each spread over its pixel's three bytes; the
// sixteenth byte (outside the five pixels) gets 0.
__attribute__((target("ssse3"), always_inline)) inline __m128i SpreadFive(const uint8_t* map) {
    uint32_t four;
    std::memcpy(&four, map, 4);
    const uint64_t bytes = four | (static_cast<uint64_t>(map[4]) << 32);
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, -128);
    return _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)), spread);
}

// 0xFF in the sixteenth byte: it belongs to the next pixel and keeps its value.
inline __m128i Outside() {
    return _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
}

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// floor(v * level / 127) for 16 bytes, exact where below 256, capped by the
// pack; the sixteenth byte is kept.
__attribute__((target("ssse3"), always_inline)) inline __m128i ShadeBlock(__m128i v,
                                                                          __m128i level) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i magic = _mm_set1_epi16(static_cast<short>(33027));
    const __m128i lo = _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(level, zero)),
                        magic),
        6);
    const __m128i hi = _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(level, zero)),
                        magic),
        6);
    const __m128i keep = Outside();
    return _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, _mm_packus_epi16(lo, hi)));
}

// d + floor((s - d) * a / 256) == floor((d * (256 - a) + s * a) / 256) for 16
// bytes; the sixteenth byte is kept.
__attribute__((target("ssse3"), always_inline)) inline __m128i AlphaBlock(__m128i dv, __m128i sv,
                                                                          __m128i w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    auto blend = [&](__m128i s16, __m128i d16, __m128i w16) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, w16)),
                                            _mm_mullo_epi16(s16, w16)),
                              8);
    };
    const __m128i out = _mm_packus_epi16(
        blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(w, zero)),
        blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero),
              _mm_unpackhi_epi8(w, zero)));
    const __m128i keep = Outside();
    return _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out));
}

}  // namespace

// Both rows go in blocks 15 bytes apart: each block's store rewrites the first
// byte of the next with the value it had, so the next block is loaded before
// that store (a load that overlaps a pending store would wait for it).

__attribute__((target("ssse3"))) int ShadeMapRow24(uint8_t* row, const uint8_t* map, int width) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 16) return 0;
    __m128i v = Load(row);
    size_t i = 0;
    int x = 0;
    for (; i + 31 <= n; i += 15, x += 5) {
        const __m128i next = Load(row + i + 15);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), ShadeBlock(v, SpreadFive(map + x)));
        v = next;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), ShadeBlock(v, SpreadFive(map + x)));
    return x + 5;
}

__attribute__((target("ssse3"))) int AlphaRow24(uint8_t* dst, const uint8_t* src,
                                                const uint8_t* alpha, int width) {
    const size_t n = static_cast<size_t>(width) * 3;
    if (n < 16) return 0;
    __m128i dv = Load(dst);
    size_t i = 0;
    int x = 0;
    for (; i + 31 <= n; i += 15, x += 5) {
        const __m128i next = Load(dst + i + 15);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         AlphaBlock(dv, Load(src + i), SpreadFive(alpha + x)));
        dv = next;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     AlphaBlock(dv, Load(src + i), SpreadFive(alpha + x)));
    return x + 5;
}

#else

bool Available() {
    return false;
}
int ShadeMapRow24(uint8_t*, const uint8_t*, int) {
    return 0;
}
int AlphaRow24(uint8_t*, const uint8_t*, const uint8_t*, int) {
    return 0;
}

#endif

}  // namespace tarn::pixel_loops::ssse3
