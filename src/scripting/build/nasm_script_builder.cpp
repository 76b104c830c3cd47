#include "scripting/build/nasm_script_builder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "database/game_database.h"
#include "database/media/regular_file.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/build_directory_lock.h"
#include "scripting/build/compile_script.h"
#include "scripting/build/prelude_writer.h"

namespace tarn {

namespace {

// Removes the build's files when the build ends, however it ends.
class BuildFiles {
public:
    explicit BuildFiles(const std::filesystem::path& directory)
        : paths_(ScriptPaths::In(directory)) {}
    ~BuildFiles() {
        Remove(paths_.Source);
        Remove(paths_.Assembler);
        Remove(paths_.Log);
        Remove(paths_.Binary);
    }
    BuildFiles(const BuildFiles&) = delete;
    BuildFiles& operator=(const BuildFiles&) = delete;

    const ScriptPaths& Paths() const { return paths_; }
    static void Remove(const std::filesystem::path& path) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

private:
    ScriptPaths paths_;
};

// Step 5 of the build: each carriage return ends a line, other bytes are copied.
void WriteSourceText(std::ostream& out, const std::string& text) {
    std::string converted = text;
    for (char& c : converted) {
        if (c == '\r') c = '\n';
    }
    out << converted;
}

}  // namespace

NasmScriptBuilder::NasmScriptBuilder(NasmAssembler assembler) : assembler_(std::move(assembler)) {}

bool NasmScriptBuilder::Build(ScriptsResource& scripts, const GameDatabase& database,
                              const ProgressCallback& progress, const ErrorCallback& error,
                              const std::filesystem::path& temporaryDirectory) {
    if (!scripts.SourceText) return true;
    bool reported = false;
    auto reportError = [&](const std::string& text) {
        reported = true;
        Report(error, text);
    };

    scripts.Compiled.SetFunctions({});
    assembly_.clear();
    // Held until the last of the files below is gone (declared first, so
    // released last).
    BuildDirectoryLock lock(temporaryDirectory);
    BuildFiles files(temporaryDirectory);
    const ScriptPaths& paths = files.Paths();
    // Only this build's assembler may leave a binary to read back: a "temp.bin"
    // already in the directory must not become the code after a failed compile.
    BuildFiles::Remove(paths.Binary);

    int preludeLineCount = 0;
    {
        std::ofstream source(paths.Source, std::ios::binary | std::ios::trunc);
        if (!source) {
            reportError("Unable to open \"temp.bas\" for output.");
            return false;
        }
        preludeLineCount = WritePrelude(database, source);
        WriteSourceText(source, *scripts.SourceText);
        source.close();
        if (source.fail()) {
            reportError("Unable to open \"temp.bas\" for output.");
            return false;
        }
    }

    Report(progress, "Initializing Compiler...");
    CompilerCallbacks callbacks;
    callbacks.OnProgress = [&](int code) {
        const std::string text = ProgressText(code);
        if (!text.empty()) Report(progress, text);
    };
    callbacks.OnError = [&](int line, const std::string& message) {
        const int designerLine = line - preludeLineCount;
        if (line < 0 || designerLine <= 0) {
            reportError(message);
        } else {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "On line %i: ", designerLine);
            reportError(prefix + message);
        }
    };
    CompileScriptResult result = CompileScript(paths, callbacks, assembler_);

    scripts.Compiled.SetFunctions(std::move(result.Functions));

    if (keepAssembly_ && result.Compiled) {
        std::ifstream assembly(paths.Assembler, std::ios::binary);
        assembly_.assign(std::istreambuf_iterator<char>(assembly),
                         std::istreambuf_iterator<char>());
    }
    BuildFiles::Remove(paths.Assembler);
    BuildFiles::Remove(paths.Log);
    BuildFiles::Remove(paths.Source);

    // The image is taken only when it is exactly what this build's assembler
    // reported writing: its size, and every function's entry inside it.
    // Anything else (no binary, one cut short or written by something else)
    // is not this build's code.
    const auto unreadable = [&] {
        reportError("Unable to read \"temp.bin\"!");
        return false;
    };
    if (!result.Assembled || !result.ImageSize) return unreadable();
    RegularFile binary;
    if (!binary.Open(paths.Binary.string())) return unreadable();
    if (binary.Size() != *result.ImageSize) return unreadable();
    for (const ScriptFunctionEntry& entry : scripts.Compiled.Functions()) {
        if (entry.Offset >= *result.ImageSize) return unreadable();
    }
    std::vector<std::uint8_t> code;
    if (!binary.ReadAll(code)) {
        if (binary.NoMemory()) {
            reportError("Out of memory!");
            return false;
        }
        return unreadable();
    }
    if (code.size() != *result.ImageSize) return unreadable();
    binary.Close();
    scripts.Compiled.SetCode(std::move(code));
    return !reported;
}

}  // namespace tarn
