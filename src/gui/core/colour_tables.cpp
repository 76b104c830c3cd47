/*
 * Fills the lookup tables that shade and blend colours, and keeps the 8-bit ones in cache files.
 * The two LoadOrBuild functions first try LoadTableFile, which accepts a file only if it begins
 * with the current palette; otherwise they compute the table and save it behind that palette. The
 * 8-bit builders work on real colour values and turn each result back into a palette index through
 * a NearestColourFinder, either the caller's or one made for the call.
 */
#include "gui/core/colour_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "gui/core/nearest_colour.h"

namespace tarn {

namespace {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

FilePtr OpenFile(const std::string& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode), &std::fclose);
}

// Reads into a buffer of its own, so a short file or a foreign palette leaves the caller's table
// untouched. Bytes after the table are ignored.
bool LoadTableFile(const std::string& path, const Palette& palette, uint8_t* table, size_t size) {
    FilePtr file = OpenFile(path, "rb");
    if (!file) return false;
    std::vector<uint8_t> data(kPaletteBytes + size);
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) return false;
    if (std::memcmp(data.data(), palette.data(), kPaletteBytes) != 0) return false;
    std::memcpy(table, data.data() + kPaletteBytes, size);
    return true;
}

bool WriteTableFile(const std::string& path, const Palette& palette, const uint8_t* table,
                    size_t size) {
    FilePtr file = OpenFile(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(palette.data(), 1, kPaletteBytes, file.get()) == kPaletteBytes &&
              std::fwrite(table, 1, size, file.get()) == size;
    // Released from the smart pointer so that the result of fclose can be tested: buffered bytes
    // may reach the disk only at the close, and a full disk may show up only there.
    FILE* raw = file.release();
    return (std::fclose(raw) == 0) && ok;
}

}  // namespace

// Intensity 127 leaves a channel as it is. For v = 200, row 64 gives 100, and row 254 gives 400,
// cut to 255.
void FillLinearShadeTable(uint8_t* table) {
    for (int i = 0; i < 256; ++i)
        for (int v = 0; v < 256; ++v)
            table[i * 256 + v] = static_cast<uint8_t>(std::min(255, i * v / 127));
}

void BuildShadeTable8(const Palette& palette, uint8_t* table, NearestColourFinder* shared) {
    std::optional<NearestColourFinder> own;
    // The optional lives until the function returns, so the finder made here outlasts the loop
    // that uses it.
    if (shared == nullptr) shared = &own.emplace(palette);
    NearestColourFinder& finder = *shared;
    for (int i = 0; i < 256; ++i) {
        for (int v = 0; v < 256; ++v) {
            int r = std::min(255, i * palette[v * 3] / 127);
            int g = std::min(255, i * palette[v * 3 + 1] / 127);
            int b = std::min(255, i * palette[v * 3 + 2] / 127);
            table[i * 256 + v] = finder.Find(r, g, b);
        }
    }
}

void BuildAlphaTable8(const Palette& palette, uint8_t* table, NearestColourFinder* shared) {
    std::optional<NearestColourFinder> own;
    if (shared == nullptr) shared = &own.emplace(palette);
    NearestColourFinder& finder = *shared;
    // The weights must run upwards: blocks 8 to 14 are copied from blocks 7 to 1, which have to be
    // filled by then.
    for (int k = 0; k < 16; ++k) {
        // Weighted channels of every entry, once per weight.
        int source[256][3], dest[256][3];
        for (int e = 0; e < 256; ++e) {
            for (int c = 0; c < 3; ++c) {
                // Both shares round down separately, so their sum stays within 255. With k = 5, a
                // source channel of 200 and a destination of 100 give 66 + 66 = 132.
                source[e][c] = palette[e * 3 + c] * k / 15;
                dest[e][c] = palette[e * 3 + c] * (15 - k) / 15;
            }
        }
        uint8_t* block = table + static_cast<size_t>(k) * 65536;
        // Takes 256 searches for the block instead of 65536. Weight 0 follows the destination
        // index, weight 15 the source index.
        if (k == 0 || k == 15) {
            // One side has no weight: the blend is the other entry's own colour.
            uint8_t nearest[256];
            for (int e = 0; e < 256; ++e)
                nearest[e] = finder.Find(palette[e * 3], palette[e * 3 + 1], palette[e * 3 + 2]);
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; ++d) block[s * 256 + d] = nearest[k == 0 ? d : s];
            continue;
        }
        if (k >= 8) {
            // Weight k for (s, d) blends the same colour as weight 15 - k for
            // (d, s): the block is the transpose of one already built.
            const uint8_t* mirror = table + static_cast<size_t>(15 - k) * 65536;
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; ++d) block[s * 256 + d] = mirror[d * 256 + s];
            continue;
        }
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                block[s * 256 + d] =
                    finder.Find(source[s][0] + dest[d][0], source[s][1] + dest[d][1],
                                source[s][2] + dest[d][2]);
    }
}

// The table is complete even when this returns false, since it is built before the file is
// written.
bool LoadOrBuildShadeFile(const std::string& path, const Palette& palette, uint8_t* table,
                          NearestColourFinder* finder) {
    if (LoadTableFile(path, palette, table, kShadeTableSize)) return true;
    BuildShadeTable8(palette, table, finder);
    return WriteTableFile(path, palette, table, kShadeTableSize);
}

bool LoadOrBuildAlphaFile(const std::string& path, const Palette& palette, uint8_t* table,
                          NearestColourFinder* finder) {
    if (LoadTableFile(path, palette, table, kAlphaTableSize)) return true;
    BuildAlphaTable8(palette, table, finder);
    return WriteTableFile(path, palette, table, kAlphaTableSize);
}

}  // namespace tarn
