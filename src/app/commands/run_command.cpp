// "tarnedit run": builds a script text as "tarnedit compile" does, calls one
// of its functions in the script machine and prints every host call it makes.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/compiler/script_text.h"
#include "scripting/host_api/host_api.h"
#include "scripting/machine/compiled_script_machine.h"
#include "scripting/machine/script_call_report.h"

namespace {

// Exit statuses.
constexpr int kReturned = 0;
constexpr int kNotBuilt = 1;  // compile error, unreadable input or bad command line
constexpr int kFault = 2;

constexpr const char* kUsage =
    "usage: tarnedit run SOURCE FUNCTION [ARG ...] [--database FILE] [--return NAME=VALUE ...] "
    "[--limit N]";

// What ParseOptions gathers, still as text except for the limit. Args become script values just
// before the call, and Returns are checked against the host functions only once the machine
// exists.
struct RunOptions {
    std::string Source;
    std::string Function;
    std::vector<std::string> Args;
    std::string Database;
    std::vector<std::string> Returns;  // NAME=VALUE
    std::uint64_t Limit = tarn::ScriptMachine::kDefaultInstructionLimit;
};

// Tells where the word list of --return ends. The "--" test keeps an option from being taken as an
// assignment even if it contains an equals sign.
bool IsAssignment(const std::string& text) {
    return text.find('=') != std::string::npos && text.rfind("--", 0) != 0;
}

// On false, an empty problem means the command line has the wrong shape and RunScript prints the
// usage text; otherwise the problem is printed in its place. When --database or --limit is
// repeated, the last one wins.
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
            const auto limit = tarn::ParseScriptNumber(args[++i]);
            // Zero and negative limits are refused before the cast, which would turn -1 into a
            // huge unsigned count.
            if (!limit || *limit <= 0) {
                problem = "--limit needs a number of instructions above 0";
                return false;
            }
            options.Limit = static_cast<std::uint64_t>(*limit);
        } else if (arg == "--return") {
            // One or more NAME=VALUE words follow.
            if (!hasValue || !IsAssignment(args[i + 1])) return false;
            // Takes as many assignments as follow: in "--return A=1 B=2 x" the first two are
            // results and x is positional. A script argument that contains "=" must therefore not
            // come straight after this list.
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

// Database stays empty when --database was not given and is passed on like that. The empty
// callback discards the text it is handed, so standard output carries just the report of the call.
bool BuildScripts(const RunOptions& options, tarn::ScriptsResource& scripts) {
    tarn::NasmScriptBuilder builder;
    return tarn::cli::BuildScriptFile(options.Source, options.Database, builder, scripts,
                                      [](const std::string&) {});
}

// Both names go through the same uppercasing, so the match ignores case outside quotes. Null means
// no such host function.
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
    // Splits at the first equals sign, so "NAME=a=b" gives the value "a=b". ParseOptions has made
    // sure that there is one.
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
    // Starts as text and is replaced by a number only for a Long function, so "12" stays a string
    // for a function that returns text.
    tarn::ScriptValue result{value};
    if (f->Result == tarn::ScriptType::Long) {
        const auto number = tarn::ParseScriptNumber(value);
        if (!number) {
            problem =
                "--return: " + std::string(f->Name) + " returns a number, not \"" + value + "\"";
            return false;
        }
        result = *number;
    }
    // Uses the table's spelling of the name, not the one typed by the user.
    return machine.SetHostResult(f->Name, std::move(result));
}

// Parses, builds, creates the machine, sets it up, calls and reports. The limit and the host
// results have to be in place before Call, since the script runs there. Status 1 covers everything
// wrong with the input, including a bad --return; status 2 means that the machine could not be
// created or that the call ended in a fault.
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
    const std::vector<tarn::ScriptValue> callArgs = tarn::ScriptArguments(options.Args);
    const tarn::CallResult result = machine->Call(options.Function, callArgs);
    // The report is made for a failed call as well, so the lines gathered before a fault are still
    // printed.
    const tarn::CallReport report =
        tarn::ReportCall(*machine, result, *scripts.SourceText, options.Function);
    std::string out;
    for (const std::string& line : report.Lines) out += line + '\n';
    const std::string& fault = report.Fault;
    // Written by length, so a zero byte in a script string does not cut the output short.
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Flushed before the fault goes to standard error, so that the host calls come first when both
    // streams share one destination.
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
