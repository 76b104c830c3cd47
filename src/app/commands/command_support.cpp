/*
 * Gives the verbs helpers for arguments, loading and building that report their own errors and
 * answer with a bool, so that a caller has only its exit status to choose. BuildScriptFile runs
 * the longest chain: it reads the source, creates or loads a database, makes a temporary
 * directory, converts the line endings and starts the builder. A step that fails ends the chain
 * before the builder runs.
 */
#include "app/commands/command_support.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/terminal_output.h"
#include "database/database_notifier.h"
#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/build/private_directory.h"

namespace tarn::cli {
namespace {

// Messages the database would show in a message box; the command line folds
// them into its one error line.
struct CollectingNotifier : DatabaseNotifier {
    void Notify(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

}  // namespace

GameDatabase& ProcessDatabase() {
    // Never destroyed; still reachable, so the leak checker does not count it.
    static auto* const databases = new std::deque<GameDatabase>;
    // Each call adds another database. A deque does not move its elements when it grows at the
    // end, so references from earlier calls stay valid.
    return databases->emplace_back();
}

bool LoadDatabaseOrReport(GameDatabase& database, const std::string& path) {
    CollectingNotifier notifier;
    database.SetNotifier(&notifier);
    const bool loaded = database.Load(path);
    // The notifier is a local object, so the database must let go of it before either return.
    database.SetNotifier(nullptr);
    if (loaded) {
        database.Path = path;
        return true;
    }
    std::string line = "Error loading game database \"" + path + "\"!";
    if (!database.LastError().empty()) line += " " + database.LastError();
    for (const std::string& message : notifier.Messages) line += " [" + message + "]";
    PrintError(line);
    return false;
}

bool ReadOperandsAndJson(const CommandArgs& args, std::size_t count, const std::string& usage,
                         std::vector<std::string>& operands, bool& json) {
    operands.clear();
    json = false;
    bool known = true;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg.starts_with("--")) {
            known = false;
        } else {
            operands.push_back(arg);
        }
    }
    // An argument with a single dash counts as an operand. The option may stand anywhere: "a.dat
    // --json Sword" gives two operands and sets json.
    if (known && operands.size() == count) return true;
    PrintError("usage: tarnedit " + usage);
    return false;
}

std::string ToTextAreaLines(const std::string& file) {
    std::string text;
    text.reserve(file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r') {
            text += '\r';
            // Skips the LF of a CR LF pair, so that "a\r\nb\nc" becomes "a\rb\rc" and not a text
            // with an extra empty line.
            if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            text += '\r';
        } else {
            text += c;
        }
    }
    return text;
}

bool BuildScriptFile(const std::string& sourcePath, const std::string& databasePath,
                     NasmScriptBuilder& builder, ScriptsResource& scripts,
                     const std::function<void(const std::string&)>& progress) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        PrintError("cannot read \"" + sourcePath + "\"");
        return false;
    }
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    GameDatabase database;
    if (databasePath.empty()) {
        NewDatabase(database);
    } else if (!LoadDatabaseOrReport(database, databasePath)) {
        return false;
    }

    PrivateDirectory directory;
    if (!directory.Valid()) {
        PrintError("cannot create a directory for the build's temporary files");
        return false;
    }
    // Replaces whatever source text the caller's resource held; the steps above leave it untouched
    // when they fail.
    scripts.SourceText = ToTextAreaLines(file);
    auto error = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return builder.Build(scripts, database, progress, error, directory.Path());
}

}  // namespace tarn::cli
