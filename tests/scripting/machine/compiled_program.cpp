/*
 * Builds a script text against a new database, in a private directory, and loads the compiled
 * image into a machine. A step that fails leaves its message in Error, which the tests print when
 * Machine is null.
 */
#include "compiled_program.h"

#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/build/private_directory.h"
#include "scripting/machine/compiled_script_machine.h"

namespace tarn::testing {

CompiledProgram CompileProgram(const std::string& source) {
    CompiledProgram program;
    GameDatabase database;
    NewDatabase(database);
    PrivateDirectory directory;
    if (!directory.Valid()) {
        program.Error = "no temporary directory";
        return program;
    }
    ScriptsResource scripts;
    std::string text = source;
    for (char& c : text) {
        if (c == '\n') c = '\r';  // the text area's line ends
    }
    scripts.SourceText = text;
    NasmScriptBuilder builder;
    // The first callback drops its lines, and the second collects the error lines.
    const bool built = builder.Build(
        scripts, database, [](const std::string&) {},
        [&](const std::string& line) { program.Error += line + "\n"; }, directory.Path());
    if (!built) {
        // A build can fail without an error line, and a test would then have nothing to print.
        if (program.Error.empty()) program.Error = "the build failed";
        return program;
    }
    program.Machine = CreateMachine(scripts.Compiled, &program.Error);
    return program;
}

}  // namespace tarn::testing
