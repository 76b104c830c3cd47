// 8-bit palettes: the 3-3-2 ramp, the palette taken from a palette bitmap,
// the generated palette, and the plain nearest-entry search.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/platform_window.h"

namespace tarn {

using Palette = platform::PaletteEntries;  // 256 x red, green, blue

// Entry i: red (i>>5 & 7)*255/7, green (i>>2 & 7)*255/7, blue (i & 3)*85.
Palette MakeRampPalette();

// The ramp with its first entries replaced by the colour table of the named
// bitmap (a program bitmap resource of that name first, then a file).
Palette MakePaletteFromBitmap(const std::string& name);

// Four blacks, then 36 steps each of blue, green, cyan, red, magenta, yellow, white.
Palette MakeGeneratedPalette();

// The entry with the smallest squared RGB distance; the lower index on a tie.
// Scans all 256 entries: the reference the faster search must agree with.
uint8_t NearestPaletteIndex(const Palette& palette, int red, int green, int blue);

}  // namespace tarn
