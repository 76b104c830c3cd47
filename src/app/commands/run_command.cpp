// "tarnedit run": builds a script text as "tarnedit compile" does, calls one
// of its functions in the script machine and prints every host call it makes.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/scripts_resource.h"
#include "scripting/build/host_api.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/compiler/script_text.h"
#include "scripting/machine/compiled_script_machine.h"

namespace {

// Exit statuses.
constexpr int kReturned = 0;
constexpr int kNotBuilt = 1;  // compile error, unreadable input or bad command line
constexpr int kFault = 2;

constexpr const char* kUsage =
    "usage: tarnedit run SOURCE FUNCTION [ARG ...] [--database FILE] [--return NAME=VALUE ...] "
    "[--limit N]";

struct RunOptions {
    std::string Source;
    std::string Function;
    std::vector<std::string> Args;
    std::string Database;
    std::vector<std::string> Returns;  // NAME=VALUE
    std::uint64_t Limit = tarn::ScriptMachine::kDefaultInstructionLimit;
};

// A decimal number: an optional minus and digits, within 32 bits (values up
// to 4294967295 are taken as their 32-bit pattern).
std::optional<std::int32_t> DecimalNumber(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const char* first = text.data() + (negative ? 1 : 0);
    const char* last = text.data() + text.size();
    if (first == last) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || (negative && value > 2147483648u) ||
        value > 4294967295u) {
        return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
    return static_cast<std::int32_t>(bits);
}

bool IsAssignment(const std::string& text) {
    return text.find('=') != std::string::npos && text.rfind("--", 0) != 0;
}

bool ParseOptions(const tarn::cli::CommandArgs& args, RunOptions& options, std::string& problem) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--database") {
            if (!hasValue) return false;
            options.Database = args[++i];
        } else if (arg == "--limit") {
            if (!hasValue) return false;
            const auto limit = DecimalNumber(args[++i]);
            if (!limit || *limit <= 0) {
                problem = "--limit needs a number of instructions above 0";
                return false;
            }
            options.Limit = static_cast<std::uint64_t>(*limit);
        } else if (arg == "--return") {
            // One or more NAME=VALUE words follow.
            if (!hasValue || !IsAssignment(args[i + 1])) return false;
            while (i + 1 < args.size() && IsAssignment(args[i + 1]))
                options.Returns.push_back(args[++i]);
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            problem = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2) return false;
    options.Source = positional[0];
    options.Function = positional[1];
    options.Args.assign(positional.begin() + 2, positional.end());
    return true;
}

// The declared result type of a FUNCTION, found in the designer's text with
// the compiler's own line preparation. Not a STRING means a number.
bool ReturnsString(const std::string& text, const std::string& function) {
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t");
        const auto e = s.find_last_not_of(" \t");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    const std::string wanted = tarn::UppercaseOutsideQuotes(function);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        const tarn::NormalizedText line = tarn::NormalizeText(
            tarn::UppercaseOutsideQuotes(text.substr(start, end - start)), false);
        std::vector<std::string> captures;
        if (line.Error == 0 && tarn::MatchPattern("FUNCTION ~(~) AS ~", line.Text, captures) &&
            trim(captures[0]) == wanted) {
            return trim(captures[2]) == "STRING";
        }
        start = end + 1;
    }
    return false;
}

bool BuildScripts(const RunOptions& options, tarn::ScriptsResource& scripts) {
    tarn::NasmScriptBuilder builder;
    return tarn::cli::BuildScriptFile(options.Source, options.Database, builder, scripts,
                                      [](const std::string&) {});
}

const tarn::HostFunction* FindHost(const std::string& name) {
    const std::string wanted = tarn::UppercaseOutsideQuotes(name);
    for (const tarn::HostFunction& f : tarn::HostFunctions()) {
        if (tarn::UppercaseOutsideQuotes(f.Name) == wanted) return &f;
    }
    return nullptr;
}

// Applies one --return NAME=VALUE; false with a message when it cannot be.
bool ApplyReturn(tarn::ScriptMachine& machine, const std::string& assignment,
                 std::string& problem) {
    const auto equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    const tarn::HostFunction* f = FindHost(name);
    if (f == nullptr) {
        problem = "--return: there is no host function named " + name;
        return false;
    }
    if (f->IsSub()) {
        problem = "--return: " + std::string(f->Name) + " is a SUB and has no result";
        return false;
    }
    tarn::ScriptValue result{value};
    if (f->Result == tarn::ScriptType::Long) {
        const auto number = DecimalNumber(value);
        if (!number) {
            problem =
                "--return: " + std::string(f->Name) + " returns a number, not \"" + value + "\"";
            return false;
        }
        result = *number;
    }
    return machine.SetHostResult(f->Name, std::move(result));
}

int RunScript(const tarn::cli::CommandArgs& args) {
    RunOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        tarn::cli::PrintError(problem.empty() ? kUsage : problem);
        return kNotBuilt;
    }
    tarn::ScriptsResource scripts;
    if (!BuildScripts(options, scripts)) return kNotBuilt;

    std::string error;
    auto machine = tarn::CreateMachine(scripts.Compiled, &error);
    if (!machine) {
        tarn::cli::PrintError(error);
        return kFault;
    }
    machine->SetInstructionLimit(options.Limit);
    for (const std::string& assignment : options.Returns) {
        if (!ApplyReturn(*machine, assignment, problem)) {
            tarn::cli::PrintError(problem);
            return kNotBuilt;
        }
    }
    std::vector<tarn::ScriptValue> callArgs;
    for (const std::string& arg : options.Args) {
        if (const auto number = DecimalNumber(arg)) {
            callArgs.emplace_back(*number);
        } else {
            callArgs.emplace_back(arg);
        }
    }

    const tarn::CallResult result = machine->Call(options.Function, callArgs);
    std::string out;
    for (const tarn::HostCallRecord& call : result.HostCalls)
        out += tarn::FormatHostCall(call) + '\n';
    std::string fault = result.Error;
    if (result.Returned) {
        if (!result.ReturnsValue) {
            out += "result: none\n";
        } else if (ReturnsString(*scripts.SourceText, options.Function)) {
            if (const auto text = machine->ReadString(result.Value)) {
                out += "result: " + tarn::FormatScriptValue(*text) + '\n';
            } else {
                fault = "the result is not a readable string (address " +
                        std::to_string(result.Value) + ")";
            }
        } else {
            out += "result: " + std::to_string(static_cast<std::int32_t>(result.Value)) + '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (!fault.empty()) {
        tarn::cli::PrintError(fault);
        return kFault;
    }
    return kReturned;
}

tarn::cli::CommandRegistration runCommand{
    {"run", "SOURCE FUNCTION [ARG ...] [--database FILE] [--return NAME=VALUE ...] [--limit N]",
     "compile a script text and call one function, printing every host call it makes", &RunScript}};

}  // namespace
