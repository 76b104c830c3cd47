#pragma once

#include <string>
#include <vector>

#include "scripting/compiler/script_compiler.h"

namespace tarn::testing {

// The 198 lines every build puts in front of the designer's text (constants
// and host declarations), without resource constants.
std::string StandardPrelude();
// ";/* External Functions */" and the 148 xf_ lines the standard prelude gives.
std::string StandardHostLines();

struct CompileOutcome {
    bool Succeeded = false;
    std::string Assembly;
    std::string Log;
    std::vector<CompiledFunction> Functions;
    std::vector<int> Progress;
    std::vector<std::pair<int, std::string>> Errors;
};

// Compiles text (lines joined by LF) in memory, optionally after the standard prelude.
CompileOutcome Compile(const std::string& text, bool withPrelude = true);

// The assembly with the external-function part removed (what the designer's
// text produced), for comparing with expected lines.
std::string DesignerPart(const std::string& assembly);

std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tarn::testing

namespace tarn::testing {

// Lines of the designer's text compiled after the standard prelude.
CompileOutcome CompileDesigner(const std::vector<std::string>& lines);

// The emitted text of one script function, from "f_NAME:" to its return.
std::vector<std::string> FunctionLines(const std::string& assembly, const std::string& name);

// The first error as the designer sees it: line within the text, message.
std::pair<int, std::string> FirstDesignerError(const CompileOutcome& outcome);

inline constexpr int kStandardPreludeLines = 198;

}  // namespace tarn::testing
