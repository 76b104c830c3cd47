#include "gui/core/nearest_colour.h"

#include <algorithm>

namespace tarn {

NearestColourFinder::NearestColourFinder(const Palette& palette)
    : palette_(palette),
      coarse_(kCoarsePerSide * kCoarsePerSide * kCoarsePerSide),
      coarseBuilt_(kCoarsePerSide * kCoarsePerSide * kCoarsePerSide, false),
      cellStart_(kCellsPerSide * kCellsPerSide * kCellsPerSide, -1),
      cellCount_(kCellsPerSide * kCellsPerSide * kCellsPerSide, 0),
      cellPacked_(kCellsPerSide * kCellsPerSide * kCellsPerSide, 0) {}

void NearestColourFinder::Select(const int lo[3], int side, const uint8_t* entries, int count,
                                 std::vector<uint8_t>& out) const {
    // Channels of the entries side by side, so the loops below run on vectors.
    int channel[3][256];
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) channel[c][i] = palette_[entries[i] * 3 + c];
    int least[256], most[256], centre[256];
    for (int i = 0; i < count; ++i) least[i] = most[i] = centre[i] = 0;
    for (int c = 0; c < 3; ++c) {
        const int a = lo[c], b = lo[c] + side - 1, twiceMiddle = a + b;
        for (int i = 0; i < count; ++i) {
            const int v = channel[c][i];
            const int near = std::max(std::max(a - v, v - b), 0);
            const int far = std::max(v - a, b - v);
            const int middle = 2 * v - twiceMiddle;
            least[i] += near * near;
            most[i] += far * far;
            centre[i] += middle * middle;
        }
    }
    int threshold = most[0], bestFar = 0, bestCentre = 0;
    for (int i = 1; i < count; ++i) {
        if (most[i] < threshold) threshold = most[i], bestFar = i;
        if (centre[i] < centre[bestCentre]) bestCentre = i;
    }
    // An entry that some other entry beats strictly at every point of the cube
    // is never the answer there. d(e,p) - d(f,p) is linear in p, so its least
    // value over the cube is found channel by channel at the cube's faces.
    int beatenFar[256], beatenCentre[256];
    for (int i = 0; i < count; ++i) beatenFar[i] = beatenCentre[i] = 0;
    for (int c = 0; c < 3; ++c) {
        const int a = lo[c], b = lo[c] + side - 1;
        const int far = channel[c][bestFar], mid = channel[c][bestCentre];
        for (int i = 0; i < count; ++i) {
            const int v = channel[c][i];
            const int slopeFar = 2 * (far - v), slopeMid = 2 * (mid - v);
            beatenFar[i] += v * v - far * far + std::min(slopeFar * a, slopeFar * b);
            beatenCentre[i] += v * v - mid * mid + std::min(slopeMid * a, slopeMid * b);
        }
    }
    // Any entry nearest to a point of the cube is within the smallest greatest
    // distance; taking the threshold over a subset that holds every possible
    // winner only keeps more candidates.
    for (int i = 0; i < count; ++i) {
        const bool keep = least[i] <= threshold && (i == bestFar || beatenFar[i] <= 0) &&
                          (i == bestCentre || beatenCentre[i] <= 0);
        if (keep) out.push_back(entries[i]);
    }
}

void NearestColourFinder::BuildCell(int cell) {
    const int side = 1 << kCellBits;
    int lo[3] = {(cell / (kCellsPerSide * kCellsPerSide)) * side,
                 ((cell / kCellsPerSide) % kCellsPerSide) * side, (cell % kCellsPerSide) * side};
    int coarse =
        ((lo[0] >> kCoarseBits) * kCoarsePerSide + (lo[1] >> kCoarseBits)) * kCoarsePerSide +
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
    if (candidates_.size() == before)  // cannot happen (the best entry always stays); be safe
        candidates_.insert(candidates_.end(), pool.begin(), pool.end());
    cellCount_[cell] = static_cast<uint16_t>(candidates_.size() - before);
    const uint32_t count = cellCount_[cell];
    uint32_t packed = count <= 3 ? count : kListed;
    for (uint32_t i = 0; i < 3; ++i) {
        // Unused slots repeat the first candidate.
        uint32_t entry = count == 0 ? 0 : candidates_[before + (i < count ? i : 0)];
        packed |= entry << (8 * (i + 1));
    }
    cellPacked_[cell] = packed;
}

uint8_t NearestColourFinder::Search(int red, int green, int blue, int cell) {
    if ((cellPacked_[cell] & 0xFF) == 0) {
        BuildCell(cell);
        if ((cellPacked_[cell] & 0xFF) != kListed) return Find(red, green, blue);
    }
    const uint8_t* list = candidates_.data() + cellStart_[cell];
    // Distance and index in one key: the smallest key is the nearest entry,
    // the lower index on a tie, and no unpredictable branch is taken.
    uint32_t bestKey = 0xFFFFFFFFu;
    for (int i = 0, n = cellCount_[cell]; i < n; ++i) {
        const int e = list[i];
        const int dr = red - palette_[e * 3];
        const int dg = green - palette_[e * 3 + 1];
        const int db = blue - palette_[e * 3 + 2];
        const uint32_t key =
            (static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 8) | static_cast<uint32_t>(e);
        bestKey = std::min(bestKey, key);
    }
    return static_cast<uint8_t>(bestKey & 0xFF);
}

}  // namespace tarn
