// Fast exact nearest-palette search. The colour cube is cut into 8x8x8 cells;
// each cell, on first use, keeps only the entries that can be nearest to some
// point inside it (every entry whose least distance to the cell is within the
// smallest greatest distance of any entry), in index order, so a scan of the
// candidates gives exactly the full search's answer, ties included. Entries
// that another entry beats everywhere in the cell are dropped as well.
#pragma once

#include <algorithm>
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
        const int cell =
            ((red >> kCellBits) * kCellsPerSide + (green >> kCellBits)) * kCellsPerSide +
            (blue >> kCellBits);
        const uint32_t packed = cellPacked_[cell];
        if ((packed & 0xFF) - 1 < 3) {
            // One to three candidates, the unused slots repeating the first, so
            // there is no branch to mispredict. Distance and index in one key:
            // the smallest is the nearest, the lower index on a tie.
            uint32_t best = Key(red, green, blue, (packed >> 8) & 0xFF);
            best = std::min(best, Key(red, green, blue, (packed >> 16) & 0xFF));
            best = std::min(best, Key(red, green, blue, packed >> 24));
            return static_cast<uint8_t>(best & 0xFF);
        }
        return Search(red, green, blue, cell);
    }
    const Palette& Colours() const { return palette_; }

private:
    static constexpr int kCellBits = 3;  // 8 values per cell side
    static constexpr int kCellsPerSide = 256 >> kCellBits;
    static constexpr int kCoarseBits = 5;  // 32 values per coarse cell side
    static constexpr int kCoarsePerSide = 256 >> kCoarseBits;
    // Per cell: the count of candidates in the low byte (0 until built, 255
    // for a list), and up to three candidates in the other bytes.
    static constexpr uint32_t kListed = 255;

    uint32_t Key(int red, int green, int blue, uint32_t entry) const {
        const int dr = red - palette_[entry * 3];
        const int dg = green - palette_[entry * 3 + 1];
        const int db = blue - palette_[entry * 3 + 2];
        return (static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 8) | entry;
    }

    // Candidates of the cube [lo, lo + side)^3 chosen from the given entries.
    void Select(const int lo[3], int side, const uint8_t* entries, int count,
                std::vector<uint8_t>& out) const;
    void BuildCell(int cell);
    uint8_t Search(int red, int green, int blue, int cell);

    Palette palette_;
    // Coarse cells narrow the entries a fine cell has to test (a fine cell's
    // candidates are among its coarse cell's).
    std::vector<std::vector<uint8_t>> coarse_;
    std::vector<bool> coarseBuilt_;
    std::vector<int32_t> cellStart_;  // -1 until built
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> candidates_;
    // Most cells hold one to three candidates: this array answers them alone.
    std::vector<uint32_t> cellPacked_;
};

}  // namespace tarn
