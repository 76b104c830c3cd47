#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

// Reads a number field as the forms do: leading blanks and a sign allowed,
// reading stops at the first other character, no digits gives 0. The value
// saturates at the 64-bit limits instead of wrapping, so a long run of digits
// stays large and a later clamp holds it.
int64_t ReadDecimal(std::string_view text);

// ReadDecimal, then clamped to [low, high].
int64_t ReadClampedDecimal(std::string_view text, int64_t low, int64_t high);

// A value as the forms show it ("%i" for signed, "%u" for unsigned fields).
std::string DecimalText(int64_t value);

}  // namespace tarn
