#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scripting/machine/script_machine.h"

namespace tarn {

// A decimal number typed as a call argument: an optional minus and digits,
// within 32 bits (values up to 4294967295 are taken as their 32-bit pattern).
std::optional<std::int32_t> ParseScriptNumber(const std::string& text);

// Typed call arguments: numbers where they read as numbers, strings otherwise.
std::vector<ScriptValue> ScriptArguments(const std::vector<std::string>& words);

// Whether the designer's text declares FUNCTION function(...) AS STRING, read
// with the compiler's own line preparation.
bool DeclaresStringResult(const std::string& sourceText, const std::string& function);

// What one call showed: a line per host call in call order, then
// "result: ..." when the function returned; Fault is the line that ended it
// otherwise (also a string result that cannot be read).
struct CallReport {
    std::vector<std::string> Lines;
    std::string Fault;
};
CallReport ReportCall(const ScriptMachine& machine, const CallResult& result,
                      const std::string& sourceText, const std::string& function);

}  // namespace tarn
