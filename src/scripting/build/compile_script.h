#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scripting/build/nasm_assembler.h"
#include "scripting/compiler/script_compiler.h"

namespace tarn {

struct ScriptPaths {
    std::filesystem::path Source;     // "temp.bas"
    std::filesystem::path Assembler;  // "temp.asm"
    std::filesystem::path Binary;     // "temp.bin"
    std::filesystem::path Log;        // "temp.log"
    // Where the compiler's per-function code files go.
    std::filesystem::path WorkDirectory;

    // The four build files inside directory.
    static ScriptPaths In(const std::filesystem::path& directory);
};

struct CompileScriptResult {
    bool Compiled = false;   // both passes ended without an error
    bool Assembled = false;  // and the assembler made the binary
    // The exported functions, with offsets after a successful assembly;
    // empty when the compilation failed.
    std::vector<CompiledFunction> Functions;
    // The size of the image the assembler reported writing, after a
    // successful assembly whose map told it.
    std::optional<std::uint64_t> ImageSize;
};

// The text shown for a progress code ("Pass 1...", ...); empty for codes
// that show nothing.
std::string ProgressText(int code);

inline constexpr const char* kCompilerCreationError =
    "Error initializing compiler-- out of memory!";
inline constexpr const char* kAssemblerFailure = "Internal Error, uh oh!";

// Compiles the source file to assembler text, then assembles it into the
// binary file and fills in the functions' entry offsets. Errors go to
// callbacks.OnError (line -1 for those without a line).
CompileScriptResult CompileScript(const ScriptPaths& paths, const CompilerCallbacks& callbacks,
                                  const NasmAssembler& assembler);

}  // namespace tarn
