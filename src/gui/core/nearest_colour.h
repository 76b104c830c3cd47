// Fast exact nearest-palette search. The colour cube is cut into 8x8x8 cells;
// each cell, on first use, keeps only the entries that can be nearest to some
// point inside it (every entry whose least distance to the cell is within the
// smallest greatest distance of any entry), in index order, so a scan of the
// candidates gives exactly the full search's answer, ties included. Entries
// that another entry beats everywhere in the cell are dropped as well.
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
    uint8_t Find(int red, int green, int blue) {
        red = red < 0 ? 0 : red > 255 ? 255 : red;
        green = green < 0 ? 0 : green > 255 ? 255 : green;
        blue = blue < 0 ? 0 : blue > 255 ? 255 : blue;
        const int cell = ((red >> kCellBits) * kCellsPerSide + (green >> kCellBits)) * kCellsPerSide +
                         (blue >> kCellBits);
        const int16_t single = cellSingle_[cell];
        if (single >= 0) return static_cast<uint8_t>(single);  // one candidate: no search
        return Search(red, green, blue, cell);
    }
    const Palette& Colours() const { return palette_; }

private:
    static constexpr int kCellBits = 3;  // 8 values per cell side
    static constexpr int kCellsPerSide = 256 >> kCellBits;
    static constexpr int kCoarseBits = 5;  // 32 values per coarse cell side
    static constexpr int kCoarsePerSide = 256 >> kCoarseBits;
    static constexpr int16_t kUnbuilt = -2;
    static constexpr int16_t kSeveral = -1;

    // Candidates of the cube [lo, lo + side)^3 chosen from the given entries.
    void Select(const int lo[3], int side, const uint8_t* entries, int count, std::vector<uint8_t>& out) const;
    void BuildCell(int cell);
    uint8_t Search(int red, int green, int blue, int cell);

    Palette palette_;
    // Coarse cells narrow the entries a fine cell has to test (a fine cell's
    // candidates are among its coarse cell's).
    std::vector<std::vector<uint8_t>> coarse_;
    std::vector<bool> coarseBuilt_;
    std::vector<int32_t> cellStart_;   // -1 until built
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> candidates_;
    // Per cell: its only candidate, kSeveral, or kUnbuilt (most cells hold one
    // candidate, and this small array answers them without a search).
    std::vector<int16_t> cellSingle_;
};

}  // namespace tarn
