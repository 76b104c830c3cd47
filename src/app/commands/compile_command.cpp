// "tarnedit compile": builds a script text with the prelude of a database,
// exactly as the scripts resource's check does, and prints the function table.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "app/terminal_output.h"
#include "database/database_notifier.h"
#include "database/game_database.h"
#include "database/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/build/private_directory.h"

namespace {

struct CompileOptions {
    std::string Source;
    std::string Database;
    std::string AssemblyOut;
    std::string BinaryOut;
    bool Verbose = false;
};

struct SilentNotifier : tarn::DatabaseNotifier {
    void Notify(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

constexpr const char* kUsage = "usage: tarnedit compile SOURCE [--database FILE] [--asm OUT] [--bin OUT] [--verbose]";

bool ParseOptions(const tarn::cli::CommandArgs& args, CompileOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
            options.Source = arg;
        } else {
            return false;
        }
    }
    return !options.Source.empty();
}

// The designer's text as the text area holds it: each line ending (LF,
// CR LF or CR) becomes one carriage return.
std::string ToTextAreaLines(const std::string& file) {
    std::string text;
    text.reserve(file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r') {
            text += '\r';
            if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            text += '\r';
        } else {
            text += c;
        }
    }
    return text;
}

bool ReadFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return !out.fail();
}

int RunCompile(const tarn::cli::CommandArgs& args) {
    CompileOptions options;
    if (!ParseOptions(args, options)) {
        tarn::cli::PrintError(kUsage);
        return 1;
    }
    std::string file;
    if (!ReadFile(options.Source, file)) {
        tarn::cli::PrintError("cannot read \"" + options.Source + "\"");
        return 1;
    }

    tarn::GameDatabase database;
    if (options.Database.empty()) {
        tarn::NewDatabase(database);
    } else {
        SilentNotifier notifier;
        database.SetNotifier(&notifier);
        const bool loaded = database.Load(options.Database);
        database.SetNotifier(nullptr);
        if (!loaded) {
            std::string line = "Error loading game database \"" + options.Database + "\"!";
            if (!database.LastError().empty()) line += " " + database.LastError();
            tarn::cli::PrintError(line);
            return 1;
        }
    }

    tarn::PrivateDirectory directory;
    if (!directory.Valid()) {
        tarn::cli::PrintError("cannot create a directory for the build's temporary files");
        return 1;
    }
    tarn::NasmScriptBuilder builder;
    builder.KeepAssemblyText(!options.AssemblyOut.empty());
    tarn::ScriptsResource scripts;
    scripts.SourceText = ToTextAreaLines(file);
    auto progress = [&](const std::string& line) {
        if (options.Verbose) std::fprintf(stderr, "%s\n", line.c_str());
    };
    auto error = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!builder.Build(scripts, database, progress, error, directory.Path())) return 1;

    const tarn::CompiledScript& compiled = scripts.Compiled;
    if (!options.AssemblyOut.empty() &&
        !WriteFile(options.AssemblyOut, builder.AssemblyText().data(), builder.AssemblyText().size())) {
        tarn::cli::PrintError("cannot write \"" + options.AssemblyOut + "\"");
        return 1;
    }
    if (!options.BinaryOut.empty() && !WriteFile(options.BinaryOut, compiled.Code().data(), compiled.Code().size())) {
        tarn::cli::PrintError("cannot write \"" + options.BinaryOut + "\"");
        return 1;
    }
    std::string out;
    for (std::size_t i = 0; i < compiled.Functions().size(); ++i) {
        const tarn::ScriptFunctionEntry& entry = compiled.Functions()[i];
        out += std::to_string(i) + ' ' + entry.Name + ' ' + std::to_string(entry.Offset) + ' ' +
               std::to_string(entry.ParamCount) + ' ' + std::to_string(entry.ReturnsValue) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

tarn::cli::CommandRegistration compileCommand{
    {"compile", "SOURCE [--database FILE] [--asm OUT] [--bin OUT] [--verbose]",
     "compile a script text with a database's prelude and print its function table", &RunCompile}};

}  // namespace
