// tarnedit check FILE, tarnedit export FILE [--yes]: the error check and the
// export of the client and server data files, without the editor window.
#include <string>

#include "app/command_registry.h"
#include "app/terminal_output.h"
#include "database/export/check_all.h"
#include "database/export/command_line_dialogue.h"
#include "database/export/export.h"
#include "database/game_database.h"

namespace {

constexpr int kUsageError = 2;

// Opens FILE (the path is kept as given: it is where the export saves back).
bool Open(tarn::GameDatabase& database, const std::string& path,
          tarn::CommandLineDialogue& dialogue) {
    database.SetNotifier(&dialogue);
    database.Path = path;
    dialogue.ShowProgress("Opening Database...");
    const bool loaded = database.Load(path);
    dialogue.HideProgress();
    if (!loaded) {
        dialogue.ShowMessage("Error loading game database \"" + path + "\"!");
        return false;
    }
    return true;
}

int RunCheck(const tarn::cli::CommandArgs& args) {
    if (args.size() != 1) {
        tarn::cli::PrintError("usage: tarnedit check FILE");
        return kUsageError;
    }
    tarn::GameDatabase database;
    tarn::CommandLineDialogue dialogue;
    if (!Open(database, args[0], dialogue)) return kUsageError;
    return tarn::CheckAll(database, dialogue) ? 0 : 1;
}

int RunExport(const tarn::cli::CommandArgs& args) {
    std::string file;
    bool assumeYes = false;
    for (const std::string& arg : args) {
        if (arg == "--yes") {
            assumeYes = true;
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            file.clear();
            break;
        }
    }
    if (file.empty() || args.size() > 2) {
        tarn::cli::PrintError("usage: tarnedit export FILE [--yes]");
        return kUsageError;
    }
    tarn::GameDatabase database;
    tarn::CommandLineDialogue dialogue(assumeYes);
    if (!Open(database, file, dialogue)) return kUsageError;
    return tarn::Export(database, dialogue) ? 0 : 1;
}

tarn::cli::CommandRegistration checkCommand{
    {"check", "FILE", "check every resource of a database; errors on standard output", &RunCheck}};
tarn::cli::CommandRegistration exportCommand{
    {"export", "FILE [--yes]",
     "write the client, server and update files in the working directory", &RunExport}};

}  // namespace
