#pragma once

#include <string>
#include <vector>

namespace tarn::cli {

// Arguments of a subcommand, without the program name and the verb itself.
using CommandArgs = std::vector<std::string>;

// One verb of the command line, e.g. "tarnedit list FILE".
struct Command {
    std::string Name;     // the verb
    std::string Usage;    // argument synopsis shown by --help, e.g. "FILE"
    std::string Summary;  // one line of description
    int (*Run)(const CommandArgs& args) = nullptr;  // returns the exit status
};

void RegisterCommand(Command command);
const Command* FindCommand(const std::string& name);
// Commands in the order of their names, for --help.
std::vector<const Command*> AllCommands();

// Registers a command at static-initialisation time; place one at namespace
// scope in a file under src/app/commands/.
struct CommandRegistration {
    explicit CommandRegistration(Command command) { RegisterCommand(std::move(command)); }
};

// Set by main() when the program is started with no verb: runs the editor.
// Returns the exit status. Null until the editor subsystem provides one.
using EditorEntry = int (*)(int argc, char** argv);
void SetEditorEntry(EditorEntry entry);
EditorEntry GetEditorEntry();

}  // namespace tarn::cli
