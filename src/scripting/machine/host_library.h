#pragma once

#include <optional>
#include <span>

#include "scripting/host_api/host_api.h"
#include "scripting/machine/script_value.h"

namespace tarn {

// Carries out the host functions whose meaning does not depend on the game
// world (Abs, Val, Str, StrCat, the byte and word helpers). Returns none for
// every other function: those are only recorded by the machine.
// args holds one value per parameter, of the parameter's type.
std::optional<ScriptValue> CarryOutHostFunction(const HostFunction& function,
                                                std::span<const ScriptValue> args);

// The neutral result of a recorded host function: 0, an empty string, or none for a SUB.
std::optional<ScriptValue> DefaultHostResult(const HostFunction& function);

// Decimal text to number as Val does: optional blanks and sign, then digits;
// 0 when there are no digits. Wraps around like 32-bit arithmetic.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace tarn
