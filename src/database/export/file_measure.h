#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

// Size and sum of a file as the game clients compute them for their copies:
// the file is read byte by byte up to the failing read at its end, which is
// counted too and adds its value -1. So Size is the length plus one and Sum
// the byte sum minus one, both modulo 2^32.
struct FileMeasure {
    std::uint32_t Size = 0;
    std::uint32_t Sum = 0;
};

// Measures a regular file; none when it cannot be opened or read.
std::optional<FileMeasure> MeasureFile(const std::string& path);

}  // namespace tarn
