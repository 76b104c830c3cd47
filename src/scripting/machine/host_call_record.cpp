/*
 * Turns recorded host calls and their values into text: StrCat called with a and b becomes
 * STRCAT("a", "b").
 */
#include "scripting/machine/host_call_record.h"

#include <cctype>

namespace tarn {

std::string FormatScriptValue(const ScriptValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return "\"" + *text + "\"";
    }
    return std::to_string(std::get<std::int32_t>(value));
}

std::string FormatHostCall(const HostCallRecord& call) {
    std::string line;
    if (call.Function != nullptr) {
        for (char c : call.Function->Name) {
            // The cast matters because toupper is undefined for negative char values other than
            // EOF.
            line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // Without a function the line is just the argument list.
    line += '(';
    for (std::size_t i = 0; i < call.Args.size(); ++i) {
        if (i > 0) line += ", ";
        line += FormatScriptValue(call.Args[i]);
    }
    line += ')';
    return line;
}

}  // namespace tarn
