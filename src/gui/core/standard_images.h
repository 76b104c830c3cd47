// The built-in images: StandardShadeMaps slots 0-4 (scroll arrows, sub-menu
// marker, check mark) and the default pointer.
#pragma once

#include <array>
#include <cstdint>

namespace tarn {

constexpr int kArrowSize = 16;
constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 23;

// Slot 0: the arrow pointing up; slot 4: the cross.
const std::array<uint8_t, 256>& UpArrowPattern();
const std::array<uint8_t, 256>& CrossPattern();
// The pointer shade pattern: 0 outside, 32 outline, 127 inside.
const std::array<uint8_t, kPointerWidth * kPointerHeight>& PointerPattern();

// Creates the 32 standard shade maps (slots 0-4 filled) and the default
// pointer, which becomes the current pointer with hot spot (0, 0).
bool CreateStandardImages();

}  // namespace tarn
