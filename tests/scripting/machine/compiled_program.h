#pragma once

#include <memory>
#include <string>

#include "scripting/machine/script_machine.h"

namespace tarn::testing {

// A designer's text built by the script build (prelude of a new database,
// NASM) and loaded into a machine.
struct CompiledProgram {
    std::unique_ptr<ScriptMachine> Machine;  // none when the build failed
    std::string Error;                       // the build's error lines
};

// Lines of source end with line feeds, as in a source file.
CompiledProgram CompileProgram(const std::string& source);

}  // namespace tarn::testing
