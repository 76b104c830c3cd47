#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tarn {

// A value crossing the boundary between C++ and script code: a LONG or the
// text of a STRING (the machine keeps the bytes in its emulated heap).
using ScriptValue = std::variant<std::int32_t, std::string>;

inline bool IsString(const ScriptValue& value) {
    return std::holds_alternative<std::string>(value);
}

}  // namespace tarn
