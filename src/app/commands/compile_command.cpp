// "tarnedit compile": builds a script text with the prelude of a database,
// exactly as the scripts resource's check does, and prints the function table.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"

namespace {

// An empty string means that the option was not given: no database to load, or no such output file
// to write.
struct CompileOptions {
    std::string Source;
    std::string Database;
    std::string AssemblyOut;
    std::string BinaryOut;
    bool Verbose = false;
};

constexpr const char* kUsage =
    "usage: tarnedit compile SOURCE [--database FILE] [--asm OUT] [--bin OUT] [--verbose]";

bool ParseOptions(const tarn::cli::CommandArgs& args, CompileOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value, whatever it looks like, and moves i past
        // it so that the loop does not read it again. With "a.txt --asm a.asm", i goes from 1 to
        // 2. An option in last place has no value and fails the parse.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (arg == "--database") {
            if (!value(options.Database)) return false;
        } else if (arg == "--asm") {
            if (!value(options.AssemblyOut)) return false;
        } else if (arg == "--bin") {
            if (!value(options.BinaryOut)) return false;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else if (options.Source.empty()) {
            // A lone "-" also arrives here and is taken as a file name. A second source is refused
            // below.
            options.Source = arg;
        } else {
            return false;
        }
    }
    return !options.Source.empty();
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write error that shows up only then, such as a full disk,
    // is still seen by the check of fail().
    out.close();
    return !out.fail();
}

int RunCompile(const tarn::cli::CommandArgs& args) {
    CompileOptions options;
    if (!ParseOptions(args, options)) {
        tarn::cli::PrintError(kUsage);
        return 1;
    }
    tarn::NasmScriptBuilder builder;
    // Must come before the build, since the text is read back from the builder afterwards.
    builder.KeepAssemblyText(!options.AssemblyOut.empty());
    tarn::ScriptsResource scripts;
    auto progress = [&](const std::string& line) {
        if (options.Verbose) std::fprintf(stderr, "%s\n", line.c_str());
    };
    if (!tarn::cli::BuildScriptFile(options.Source, options.Database, builder, scripts, progress))
        return 1;

    const tarn::CompiledScript& compiled = scripts.Compiled;
    // The requested files are written before the table is printed, so a failed write leaves
    // standard output empty. An assembly file already written stays when the binary then fails.
    if (!options.AssemblyOut.empty() &&
        !WriteFile(options.AssemblyOut, builder.AssemblyText().data(),
                   builder.AssemblyText().size())) {
        tarn::cli::PrintError("cannot write \"" + options.AssemblyOut + "\"");
        return 1;
    }
    if (!options.BinaryOut.empty() &&
        !WriteFile(options.BinaryOut, compiled.Code().data(), compiled.Code().size())) {
        tarn::cli::PrintError("cannot write \"" + options.BinaryOut + "\"");
        return 1;
    }
    std::string out;
    for (std::size_t i = 0; i < compiled.Functions().size(); ++i) {
        const tarn::ScriptFunctionEntry& entry = compiled.Functions()[i];
        // One line per function: position, name, offset, parameter count and whether it returns a
        // value. A first function Main at offset 0 with two parameters and a result gives "0 Main
        // 0 2 1".
        out += std::to_string(i) + ' ' + entry.Name + ' ' + std::to_string(entry.Offset) + ' ' +
               std::to_string(entry.ParamCount) + ' ' + std::to_string(entry.ReturnsValue) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The synopsis repeats the one in kUsage; a new option has to be added to both.
tarn::cli::CommandRegistration compileCommand{
    {"compile", "SOURCE [--database FILE] [--asm OUT] [--bin OUT] [--verbose]",
     "compile a script text with a database's prelude and print its function table", &RunCompile}};

}  // namespace
