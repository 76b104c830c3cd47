#pragma once

#include <cstdint>
#include <string>

namespace tarn {

// One script SUB or FUNCTION of the compiled table, in declaration order. The
// compiler produces the table and the scripts resource stores it; a script
// reference's number is the entry's position in the table.
struct ScriptFunctionEntry {
    std::string Name;          // upper case
    std::uint32_t Offset = 0;  // entry point in the code image, from the "f_" label
    std::uint8_t ParamCount = 0;
    std::uint8_t ReturnsValue = 0;  // 1 for a FUNCTION, 0 for a SUB

    bool operator==(const ScriptFunctionEntry&) const = default;
};

}  // namespace tarn
