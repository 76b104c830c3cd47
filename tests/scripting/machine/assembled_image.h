#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripting/machine/script_machine.h"

namespace tarn::testing {

// A code image assembled by NASM from hand-written 32-bit code, with its entry points.
struct AssembledImage {
    std::vector<std::uint8_t> Code;
    std::vector<ScriptEntryPoint> Functions;
    std::string Error;  // the assembler's messages when it failed
};

struct EntrySpec {
    std::string Label;  // a label of the text; the entry keeps its name
    int ParamCount = 0;
    bool ReturnsValue = false;
};

// Assembles text (BITS 32, origin 0) and finds the offset of each entry label.
AssembledImage Assemble(const std::string& text, const std::vector<EntrySpec>& entries);

// A machine running the assembled image; fails the current test when it cannot be made.
std::unique_ptr<ScriptMachine> MachineFor(const std::string& text,
                                          const std::vector<EntrySpec>& entries);

}  // namespace tarn::testing
