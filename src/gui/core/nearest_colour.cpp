#include "gui/core/nearest_colour.h"

#include <algorithm>

namespace tarn {

NearestColourFinder::NearestColourFinder(const Palette& palette)
    : palette_(palette),
      coarse_(kCoarsePerSide * kCoarsePerSide * kCoarsePerSide),
      coarseBuilt_(kCoarsePerSide * kCoarsePerSide * kCoarsePerSide, false),
      cellStart_(kCellsPerSide * kCellsPerSide * kCellsPerSide, -1),
      cellCount_(kCellsPerSide * kCellsPerSide * kCellsPerSide, 0),
      cacheKey_(kCacheSize, 0),
      cacheValue_(kCacheSize, 0) {}

void NearestColourFinder::Select(const int lo[3], int side, const uint8_t* entries, int count,
                                 std::vector<uint8_t>& out) const {
    int minDistance[256];
    int threshold = 0x7FFFFFFF;
    for (int i = 0; i < count; ++i) {
        const int e = entries[i];
        int least = 0, most = 0;
        for (int c = 0; c < 3; ++c) {
            int v = palette_[e * 3 + c];
            int a = lo[c], b = lo[c] + side - 1;
            int near = v < a ? a - v : (v > b ? v - b : 0);
            int far = std::max(v - a, b - v);
            least += near * near;
            most += far * far;
        }
        minDistance[i] = least;
        threshold = std::min(threshold, most);
    }
    // Any entry nearest to a point of the cube is within the smallest greatest
    // distance; taking the threshold over a subset that holds every possible
    // winner only keeps more candidates.
    for (int i = 0; i < count; ++i)
        if (minDistance[i] <= threshold) out.push_back(entries[i]);
}

void NearestColourFinder::BuildCell(int cell) {
    const int side = 1 << kCellBits;
    int lo[3] = {(cell / (kCellsPerSide * kCellsPerSide)) * side,
                 ((cell / kCellsPerSide) % kCellsPerSide) * side, (cell % kCellsPerSide) * side};
    int coarse = ((lo[0] >> kCoarseBits) * kCoarsePerSide + (lo[1] >> kCoarseBits)) * kCoarsePerSide +
                 (lo[2] >> kCoarseBits);
    if (!coarseBuilt_[coarse]) {
        static const auto kAll = [] {
            std::array<uint8_t, 256> all{};
            for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
            return all;
        }();
        int coarseLo[3] = {lo[0] & ~((1 << kCoarseBits) - 1), lo[1] & ~((1 << kCoarseBits) - 1),
                           lo[2] & ~((1 << kCoarseBits) - 1)};
        Select(coarseLo, 1 << kCoarseBits, kAll.data(), 256, coarse_[coarse]);
        coarseBuilt_[coarse] = true;
    }
    const std::vector<uint8_t>& pool = coarse_[coarse];
    const size_t before = candidates_.size();
    cellStart_[cell] = static_cast<int32_t>(before);
    Select(lo, side, pool.data(), static_cast<int>(pool.size()), candidates_);
    cellCount_[cell] = static_cast<uint16_t>(candidates_.size() - before);
}

uint8_t NearestColourFinder::Find(int red, int green, int blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    uint32_t colour = static_cast<uint32_t>((red << 16) | (green << 8) | blue);
    size_t slot = ((colour * 2654435761u) >> 18) & (kCacheSize - 1);
    if (cacheKey_[slot] == colour + 1) return cacheValue_[slot];

    int cell = ((red >> kCellBits) * kCellsPerSide + (green >> kCellBits)) * kCellsPerSide +
               (blue >> kCellBits);
    if (cellStart_[cell] < 0) BuildCell(cell);
    const uint8_t* list = candidates_.data() + cellStart_[cell];
    int best = list[0];
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < cellCount_[cell]; ++i) {
        int e = list[i];
        int dr = red - palette_[e * 3];
        int dg = green - palette_[e * 3 + 1];
        int db = blue - palette_[e * 3 + 2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = e;
        }
    }
    cacheKey_[slot] = colour + 1;
    cacheValue_[slot] = static_cast<uint8_t>(best);
    return static_cast<uint8_t>(best);
}

}  // namespace tarn
