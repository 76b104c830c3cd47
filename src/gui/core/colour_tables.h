// The shading and blending tables and their cache files. ShadeTable is 256
// rows (intensity) of 256 entries; AlphaTable is 16 blocks (weight) of 256x256
// (source, destination), used in 8-bit mode only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/core/palette.h"

namespace tarn {

constexpr size_t kShadeTableSize = 256 * 256;
constexpr size_t kAlphaTableSize = 16 * 256 * 256;
constexpr size_t kPaletteBytes = 768;

// entry[i][v] = min(255, i*v/127): the table of the RGB depths.
void FillLinearShadeTable(uint8_t* table);

class NearestColourFinder;

// 8-bit tables: each entry the nearest palette index to the shaded or blended
// colour. A finder for the same palette may be passed to share its cells.
void BuildShadeTable8(const Palette& palette, uint8_t* table,
                      NearestColourFinder* finder = nullptr);
void BuildAlphaTable8(const Palette& palette, uint8_t* table,
                      NearestColourFinder* finder = nullptr);

// Loads the table from its file when the file is long enough and starts with
// exactly this palette; otherwise builds it and writes the file anew (the
// palette, then the table). Fails only when the new file cannot be written.
bool LoadOrBuildShadeFile(const std::string& path, const Palette& palette, uint8_t* table,
                          NearestColourFinder* finder = nullptr);
bool LoadOrBuildAlphaFile(const std::string& path, const Palette& palette, uint8_t* table,
                          NearestColourFinder* finder = nullptr);

}  // namespace tarn
