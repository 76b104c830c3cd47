/*
 * Compiles script text in memory for the tests and cuts the result into the parts they compare.
 * Compile puts the standard prelude in front, gathers progress codes and errors through callbacks,
 * and returns them with the assembly, log and function table. The other helpers build expected
 * host lines from the same table as the prelude, pick out one function, or turn a full line number
 * back into a line of the designer's text.
 */
#include "compiler_test_support.h"

#include "scripting/host_api/host_api.h"

namespace tarn::testing {

std::string StandardPrelude() {
    std::string text;
    for (const PredefinedConstant& constant : PredefinedConstants())
        text += PreludeConstantLine(constant) + "\n";
    for (const HostFunction& function : HostFunctions())
        text += HostDeclarationLine(function) + "\n";
    return text;
}

std::string StandardHostLines() {
    std::string text = ";/* External Functions */\n";
    for (const HostFunction& function : HostFunctions()) {
        std::string upper(function.Name);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        // The lookup number becomes a byte offset into a table of 4-byte entries: SendPlayer is
        // number 7, so xf_SENDPLAYER is 28.
        text += "xf_" + upper + " equ " + std::to_string(4 * function.LookupNumber) + "\n";
    }
    return text;
}

CompileOutcome Compile(const std::string& text, bool withPrelude) {
    CompileOutcome outcome;
    CompilerCallbacks callbacks;
    // Both callbacks write into the local outcome by reference, so it is declared before the
    // compiler and outlives it.
    callbacks.OnProgress = [&](int code) { outcome.Progress.push_back(code); };
    callbacks.OnError = [&](int line, const std::string& message) {
        outcome.Errors.emplace_back(line, message);
    };
    ScriptCompiler compiler(callbacks);
    const std::string source = withPrelude ? StandardPrelude() + text : text;
    TranslationResult result = compiler.TranslateText(source, outcome.Assembly, outcome.Log);
    outcome.Succeeded = result.Succeeded;
    outcome.Functions = std::move(result.Functions);
    return outcome;
}

std::string DesignerPart(const std::string& assembly) {
    const std::string hosts = StandardHostLines();
    // Text that does not start with the full host part is returned unchanged.
    if (assembly.compare(0, hosts.size(), hosts) == 0) return assembly.substr(hosts.size());
    return assembly;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace tarn::testing

namespace tarn::testing {

CompileOutcome CompileDesigner(const std::vector<std::string>& lines) {
    return Compile(JoinLines(lines));
}

std::vector<std::string> FunctionLines(const std::string& assembly, const std::string& name) {
    std::vector<std::string> lines;
    // The leading LF ties the label to the start of a line; it is skipped again below.
    const std::string start = "\nf_" + name + ":\n";
    std::size_t pos = assembly.find(start);
    if (pos == std::string::npos) return lines;
    pos += 1;
    while (pos < assembly.size()) {
        const std::size_t end = assembly.find('\n', pos);
        const std::string line =
            assembly.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A blank line ends the function's text, as after RET 8 in the worked example.
        if (line.empty()) break;
        lines.push_back(line);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return lines;
}

std::pair<int, std::string> FirstDesignerError(const CompileOutcome& outcome) {
    if (outcome.Errors.empty()) return {0, std::string()};
    return {outcome.Errors.front().first - kStandardPreludeLines, outcome.Errors.front().second};
}

}  // namespace tarn::testing
