#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scripting/host_api/host_api.h"
#include "scripting/machine/script_value.h"

namespace tarn {

// One call of a host function made by script code, as the machine saw it.
struct HostCallRecord {
    const HostFunction* Function = nullptr;  // never null in a record the machine made
    std::vector<ScriptValue> Args;           // in declaration order; strings as their text
    std::optional<ScriptValue> Result;       // none for a SUB
};

// 42 or "text" (strings in double quotes, as they are).
std::string FormatScriptValue(const ScriptValue& value);

// NAME(arg, arg, ...) with the name in upper case.
std::string FormatHostCall(const HostCallRecord& call);

}  // namespace tarn
