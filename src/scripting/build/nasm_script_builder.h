#pragma once

#include <filesystem>
#include <string>

#include "database/script_builder.h"
#include "scripting/build/nasm_assembler.h"

namespace tarn {

// The build of the scripts resource (its Check): writes the prelude and the
// designer's text to "temp.bas", compiles and assembles it, and keeps the
// code image and the function table. Every temporary file is gone afterwards,
// whatever the outcome. Builds sharing a directory take turns
// (BuildDirectoryLock), and only the image the assembler reported writing is
// taken as the code.
class NasmScriptBuilder : public ScriptBuilder {
public:
    explicit NasmScriptBuilder(NasmAssembler assembler = NasmAssembler());

    bool Build(ScriptsResource& scripts, const GameDatabase& database,
               const ProgressCallback& progress, const ErrorCallback& error,
               const std::filesystem::path& temporaryDirectory) override;

    // When set, the next builds keep a copy of the assembler text (for the
    // command line's --asm); empty after a failed compilation.
    void KeepAssemblyText(bool keep) { keepAssembly_ = keep; }
    const std::string& AssemblyText() const { return assembly_; }

private:
    NasmAssembler assembler_;
    bool keepAssembly_ = false;
    std::string assembly_;
};

}  // namespace tarn
