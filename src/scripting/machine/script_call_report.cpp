/*
 * Converts typed words into call arguments and a finished call into printable lines. A result
 * arrives as a bare 32-bit value, so ReportCall looks up the function's declaration in the source
 * text to decide whether that value is a number or the address of a string in the machine's
 * memory.
 */
#include "scripting/machine/script_call_report.h"

#include <charconv>

#include "scripting/compiler/script_text.h"

namespace tarn {

std::optional<std::int32_t> ParseScriptNumber(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const char* first = text.data() + (negative ? 1 : 0);
    const char* last = text.data() + text.size();
    if (first == last) return std::nullopt;
    std::uint64_t value = 0;
    // Parsing into an unsigned type accepts no sign, so a second minus fails here; end must reach
    // last, which refuses "12a".
    const auto [end, ec] = std::from_chars(first, last, value);
    // The accepted range is -2147483648 to 4294967295, and 4294967295 comes out as -1.
    if (ec != std::errc() || end != last || (negative && value > 2147483648u) ||
        value > 4294967295u) {
        return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
    return static_cast<std::int32_t>(bits);
}

std::vector<ScriptValue> ScriptArguments(const std::vector<std::string>& words) {
    std::vector<ScriptValue> values;
    values.reserve(words.size());
    for (const std::string& word : words) {
        if (const auto number = ParseScriptNumber(word)) {
            values.emplace_back(*number);
        } else {
            // Words that are out of range or only partly numeric, such as 5000000000 or 12a, are
            // passed as strings.
            values.emplace_back(word);
        }
    }
    return values;
}

bool DeclaresStringResult(const std::string& sourceText, const std::string& function) {
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t");
        const auto e = s.find_last_not_of(" \t");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    const std::string wanted = UppercaseOutsideQuotes(function);
    std::size_t start = 0;
    // On the last line end equals the text size, so start moves one past it and the loop ends.
    while (start <= sourceText.size()) {
        std::size_t end = sourceText.find('\r', start);
        if (end == std::string::npos) end = sourceText.size();
        const NormalizedText line =
            NormalizeText(UppercaseOutsideQuotes(sourceText.substr(start, end - start)), false);
        std::vector<std::string> captures;
        // The captures are the name, the parameter list and the result type, in that order.
        if (line.Error == 0 && MatchPattern("FUNCTION ~(~) AS ~", line.Text, captures) &&
            trim(captures[0]) == wanted) {
            // The first declaration with the wanted name decides; later ones are not looked at.
            return trim(captures[2]) == "STRING";
        }
        start = end + 1;
    }
    return false;
}

CallReport ReportCall(const ScriptMachine& machine, const CallResult& result,
                      const std::string& sourceText, const std::string& function) {
    CallReport report;
    for (const HostCallRecord& call : result.HostCalls)
        report.Lines.push_back(FormatHostCall(call));
    // Copied before the early return, so a failed call still shows the host calls it made and its
    // error.
    report.Fault = result.Error;
    if (!result.Returned) return report;
    if (!result.ReturnsValue) {
        report.Lines.emplace_back("result: none");
    } else if (DeclaresStringResult(sourceText, function)) {
        if (const auto text = machine.ReadString(result.Value)) {
            report.Lines.push_back("result: " + FormatScriptValue(*text));
        } else {
            // The call itself returned, but its value does not lead to a terminated string in
            // mapped memory.
            report.Fault = "the result is not a readable string (address " +
                           std::to_string(result.Value) + ")";
        }
    } else {
        report.Lines.push_back("result: " +
                               std::to_string(static_cast<std::int32_t>(result.Value)));
    }
    return report;
}

}  // namespace tarn
