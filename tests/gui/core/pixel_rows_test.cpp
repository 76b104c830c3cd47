// Every fast pixel row against the one-pixel-at-a-time reference: random
// rectangles of every width from 1 to 67 at every start alignment, each row
// holding a special value (the colour key, a zero stencil pixel, alpha 0 and
// 255, shade levels 0, 127 and 255) at its own position, so that vector blocks
// and scalar tails both meet them. 32-bit pixels carry a random fourth byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gui/core/colour_tables.h"
#include "gui/core/pixel_loops.h"
#include "gui/core/pixel_loops_reference.h"

namespace tarn {
namespace {

enum Operation { kFill, kKeyed, kStencil, kShade, kShadeMap, kAlpha };
const char* const kOperationNames[] = {"fill", "keyed", "stencil", "shade", "shade map", "alpha"};

int BytesOf(int depth) {
    return depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2;
}

// The tables a display of that depth holds: the linear shade table of the RGB
// depths; any table at all for 8-bit palette indices.
struct Tables {
    std::vector<uint8_t> Shade = std::vector<uint8_t>(kShadeTableSize);
    std::vector<uint8_t> Alpha = std::vector<uint8_t>(kAlphaTableSize);
};

Tables MakeTables(int depth, std::mt19937& random) {
    Tables t;
    if (depth == 8) {
        for (auto& v : t.Shade) v = static_cast<uint8_t>(random());
        for (auto& v : t.Alpha) v = static_cast<uint8_t>(random());
    } else {
        for (int i = 0; i < 256; ++i)
            for (int v = 0; v < 256; ++v)
                t.Shade[i * 256 + v] = static_cast<uint8_t>(std::min(255, i * v / 127));
    }
    return t;
}

void PutPixel(int depth, uint8_t* p, uint32_t v) {
    for (int i = 0; i < BytesOf(depth); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One case: a rectangle placed `offset` pixels into its rows, the rows packed
// without padding so a write past the last pixel leaves the buffer. Row y has
// the special value at every position x with x % height == y, so every
// position meets it in some row.
struct Case {
    int Depth, Width, Offset;
    Operation Op;
};

std::string Describe(const Case& c, uint32_t key) {
    return std::string(kOperationNames[c.Op]) + " depth " + std::to_string(c.Depth) + " width " +
           std::to_string(c.Width) + " offset " + std::to_string(c.Offset) + " key " +
           std::to_string(key);
}

void RunCase(const Case& c, const Tables& tables, uint32_t key, std::mt19937& random) {
    const int bytes = BytesOf(c.Depth);
    const int width = c.Width, height = std::min(c.Width, 8);
    const int pitch = (c.Offset + width) * bytes;
    const size_t size = static_cast<size_t>(pitch) * height;
    std::vector<uint8_t> dst(size), src(size), expected;
    std::vector<uint8_t> map(static_cast<size_t>(c.Offset + width) * height);
    auto fill = [&](std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const uint32_t r = static_cast<uint32_t>(random());
            std::memcpy(bytes.data() + i, &r, std::min<size_t>(4, bytes.size() - i));
        }
    };
    fill(dst);
    fill(src);
    fill(map);
    const uint32_t significant = c.Depth == 8                     ? 0xFFu
                                 : c.Depth == 15 || c.Depth == 16 ? 0xFFFFu
                                                                  : 0xFFFFFFu;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* s = src.data() + static_cast<size_t>(y) * pitch + (c.Offset + x) * bytes;
            uint8_t& m = map[static_cast<size_t>(y) * (c.Offset + width) + c.Offset + x];
            const bool special = x % height == y || random() % 4 == 0;
            if (!special) continue;
            const uint32_t fourth = random() << 24;
            switch (c.Op) {
                case kKeyed:
                    PutPixel(c.Depth, s, (key & significant) | fourth);
                    break;
                case kStencil:
                    PutPixel(c.Depth, s, fourth);
                    break;
                default: {
                    static const uint8_t kLevels[] = {0, 127, 255};
                    m = kLevels[random() % 3];
                    break;
                }
            }
        }
    const uint32_t pixel = static_cast<uint32_t>(random());
    const int level = static_cast<int>(random() % 256);
    expected = dst;
    uint8_t* d0 = dst.data() + c.Offset * bytes;
    uint8_t* e0 = expected.data() + c.Offset * bytes;
    const uint8_t* s0 = src.data() + c.Offset * bytes;
    const uint8_t* m0 = map.data() + c.Offset;
    const int mapPitch = c.Offset + width;
    const bool linear = c.Depth != 8;
    switch (c.Op) {
        case kFill:
            pixel_loops::Fill(c.Depth, d0, pitch, width, height, pixel);
            pixel_loops::reference::Fill(c.Depth, e0, pitch, width, height, pixel);
            break;
        case kKeyed:
            pixel_loops::CopyKeyed(c.Depth, d0, pitch, s0, pitch, width, height, key);
            pixel_loops::reference::CopyKeyed(c.Depth, e0, pitch, s0, pitch, width, height, key);
            break;
        case kStencil:
            pixel_loops::Stencil(c.Depth, d0, pitch, s0, pitch, width, height, pixel);
            pixel_loops::reference::Stencil(c.Depth, e0, pitch, s0, pitch, width, height, pixel);
            break;
        case kShade:
            pixel_loops::Shade(c.Depth, d0, pitch, width, height, tables.Shade.data() + level * 256,
                               level, linear);
            pixel_loops::reference::Shade(c.Depth, e0, pitch, width, height, tables.Shade.data(),
                                          level);
            break;
        case kShadeMap:
            pixel_loops::ShadeMapped(c.Depth, d0, pitch, m0, mapPitch, width, height,
                                     tables.Shade.data(), linear);
            pixel_loops::reference::ShadeMapped(c.Depth, e0, pitch, m0, mapPitch, width, height,
                                                tables.Shade.data());
            break;
        case kAlpha:
            pixel_loops::Alpha(c.Depth, d0, pitch, s0, pitch, m0, mapPitch, width, height,
                               tables.Alpha.data());
            pixel_loops::reference::Alpha(c.Depth, e0, pitch, s0, pitch, m0, mapPitch, width,
                                          height, tables.Alpha.data());
            break;
    }
    if (dst == expected) return;
    size_t at = 0;
    while (dst[at] == expected[at]) ++at;
    FAIL() << Describe(c, key) << ": first different byte at row " << at / pitch << ", byte "
           << at % pitch;
}

class PixelRows : public ::testing::TestWithParam<int> {};

TEST_P(PixelRows, EveryFastRowMatchesTheReference) {
    const int depth = GetParam();
    std::mt19937 random(static_cast<unsigned>(depth) * 7919u);
    const Tables tables = MakeTables(depth, random);
    // Offsets cover every start address modulo 32 bytes.
    const int offsets = BytesOf(depth) == 4 ? 8 : BytesOf(depth) == 2 ? 16 : 32;
    for (int op = kFill; op <= kAlpha; ++op)
        for (int width = 1; width <= 67; ++width)
            for (int offset = 0; offset < offsets; ++offset) {
                // Black is the key the toolkit uses; another key shows it is not taken for granted.
                for (uint32_t key : {0u, 0x00A5C3E1u}) {
                    if (op != kKeyed && key != 0) continue;
                    RunCase(Case{depth, width, offset, static_cast<Operation>(op)}, tables, key,
                            random);
                    if (HasFatalFailure() || HasFailure()) return;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, PixelRows, ::testing::Values(8, 15, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Depth" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tarn
