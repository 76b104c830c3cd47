// Fast exact nearest-palette search. The colour cube is cut into 8x8x8 cells;
// each cell, on first use, keeps only the entries that can be nearest to some
// point inside it (every entry whose least distance to the cell is within the
// smallest greatest distance of any entry), in index order, so a scan of the
// candidates gives exactly the full search's answer, ties included. A small
// cache of recent colours catches the many repeats of table building.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/core/palette.h"

namespace tarn {

class NearestColourFinder {
public:
    explicit NearestColourFinder(const Palette& palette);

    // Channels are clamped to 0..255.
    uint8_t Find(int red, int green, int blue);
    const Palette& Colours() const { return palette_; }

private:
    static constexpr int kCellBits = 3;  // 8 values per cell side
    static constexpr int kCellsPerSide = 256 >> kCellBits;
    static constexpr int kCoarseBits = 5;  // 32 values per coarse cell side
    static constexpr int kCoarsePerSide = 256 >> kCoarseBits;
    static constexpr size_t kCacheSize = 1 << 14;

    // Candidates of the cube [lo, lo + side)^3 chosen from the given entries.
    void Select(const int lo[3], int side, const uint8_t* entries, int count, std::vector<uint8_t>& out) const;
    void BuildCell(int cell);

    Palette palette_;
    // Coarse cells narrow the entries a fine cell has to test (a fine cell's
    // candidates are among its coarse cell's).
    std::vector<std::vector<uint8_t>> coarse_;
    std::vector<bool> coarseBuilt_;
    std::vector<int32_t> cellStart_;   // -1 until built
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> candidates_;
    std::vector<uint32_t> cacheKey_;   // colour + 1, 0 empty
    std::vector<uint8_t> cacheValue_;
};

}  // namespace tarn
