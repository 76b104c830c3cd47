// Command-line verbs on database files: new, info, list, dump, load.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/database_notifier.h"
#include "database/game_database.h"
#include "database/text/database_json.h"
#include "database/text/database_json_stream.h"
#include "database/text/database_text.h"

namespace {

// Messages the database would show in a message box; the command line folds
// them into its one error line.
struct CollectingNotifier : tarn::DatabaseNotifier {
    void Notify(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

// Checks only the number of arguments, so even a word that begins with a dash is taken as the file
// name.
bool OneFileArgument(const tarn::cli::CommandArgs& args, const char* verb) {
    if (args.size() == 1) return true;
    tarn::cli::PrintError(std::string("usage: tarnedit ") + verb + " FILE");
    return false;
}

int RunNew(const tarn::cli::CommandArgs& args) {
    if (!OneFileArgument(args, "new")) return 1;
    const std::string& path = args[0];
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        // A new database must never replace a designer's work by accident.
        tarn::cli::PrintError("\"" + path + "\" already exists; remove it first");
        return 1;
    }
    tarn::GameDatabase database;
    CollectingNotifier notifier;
    database.SetNotifier(&notifier);
    // Save runs only when the new database could be set up; either failure ends in the same error
    // line, with the database's last error added when there is one.
    if (!tarn::NewDatabase(database) || !database.Save(path)) {
        std::string line = "Error saving game data file \"" + path + "\"!";
        if (!database.LastError().empty()) line += " " + database.LastError();
        tarn::cli::PrintError(line);
        return 1;
    }
    return 0;
}

int RunInfo(const tarn::cli::CommandArgs& args) {
    if (!OneFileArgument(args, "info")) return 1;
    tarn::GameDatabase& database = tarn::cli::ProcessDatabase();
    if (!tarn::cli::LoadDatabaseOrReport(database, args[0])) return 1;
    std::printf("Name            %s\n", database.Path.c_str());
    // Indexes are counted against a limit of 65535: with IndexCounter at 100, 65435 are printed as
    // free. The figure comes from the counter alone, not from a search for gaps among the
    // resources.
    std::printf("Free Indexes    %u\n", 65535u - database.IndexCounter);
    std::printf("Resource Count  %zu\n", database.Count());
    return 0;
}

int RunList(const tarn::cli::CommandArgs& args) {
    if (!OneFileArgument(args, "list")) return 1;
    tarn::GameDatabase& database = tarn::cli::ProcessDatabase();
    if (!tarn::cli::LoadDatabaseOrReport(database, args[0])) return 1;
    std::string out;
    // Lines follow the order of Resources() and are not sorted here. They are gathered in one
    // string and written with a single call at the end.
    for (const auto& resource : database.Resources()) {
        out += std::to_string(resource->Index);
        out += ' ';
        out += tarn::ResourceTypeWord(resource->GetType());
        out += ' ';
        out += resource->ResourceName();
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The options of a verb after its file arguments: flags and "--name VALUE"
// pairs in any place; false (after printing the usage) for anything else.
bool SplitOptions(const tarn::cli::CommandArgs& args, const std::vector<std::string>& flags,
                  const std::vector<std::string>& valued, std::size_t fileCount, const char* usage,
                  std::vector<std::string>& files,
                  std::vector<std::pair<std::string, std::string>>& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            // Flags are stored with an empty value, so a caller can tell that one was given just
            // by testing whether options is empty.
            options.emplace_back(arg, "");
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end() &&
                   i + 1 < args.size()) {
            // The value is taken even if it begins with dashes, and i moves past it so that it is
            // not counted as a file. A valued option in last place fails the bounds test above and
            // falls through to the refusal below.
            options.emplace_back(arg, args[++i]);
        } else if (arg.starts_with("--")) {
            // Emptying the list makes the count below differ from fileCount, which leads to the
            // usage message. This relies on fileCount being at least 1; the callers pass 1 and 2.
            files.clear();
            break;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() == fileCount) return true;
    tarn::cli::PrintError(std::string("usage: tarnedit ") + usage);
    return false;
}

int RunDump(const tarn::cli::CommandArgs& args) {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {}, {"--split"}, 1, "dump FILE [--split DIR]", files, options)) {
        return 1;
    }
    tarn::GameDatabase& database = tarn::cli::ProcessDatabase();
    if (!tarn::cli::LoadDatabaseOrReport(database, files[0])) return 1;
    // Only --split can be in the list, so a non-empty list means a dump into a directory. When the
    // option is repeated, the last directory is used.
    if (!options.empty()) {
        std::string error;
        tarn::cli::StatusLine status;
        if (!tarn::WriteSplitDump(database, options.back().second, error, &status)) {
            tarn::cli::PrintError(error);
            return 1;
        }
        return 0;
    }
    tarn::cli::StatusLine status;
    // The text goes to standard output piece by piece through the callback, so this function never
    // holds the whole dump in one string. A short write makes the callback return false.
    const bool written = tarn::WriteDatabaseJson(
        database,
        [](std::string_view text) {
            return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        },
        &status);
    // Cleared before the outcome is examined, so that the progress display is gone when an error
    // line is printed.
    status.Clear();
    // Standard output is buffered, so the last part of the dump may fail only when it is flushed.
    // Without this check a full disk or a closed pipe could still end with exit status 0.
    if (!written || std::fflush(stdout) != 0) {
        tarn::cli::PrintError(std::string("cannot write the dump: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

int RunLoad(const tarn::cli::CommandArgs& args) {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {"--force"}, {}, 2, "load JSON DATABASE [--force]", files, options)) {
        return 1;
    }
    const std::string& target = files[1];
    std::error_code error;
    // The only option is --force, so an empty list means it was not given. The test comes before
    // the dump is read, which spares the user a long read that would end in a refusal.
    if (options.empty() && std::filesystem::exists(target, error)) {
        // Rebuilding from text must not replace a designer's database unasked.
        tarn::cli::PrintError("\"" + target + "\" already exists; give --force to replace it");
        return 1;
    }
    tarn::GameDatabase& database = tarn::cli::ProcessDatabase();
    std::string problem;
    tarn::cli::StatusLine status;
    // The database is built completely in memory first. A dump that cannot be read returns below
    // before Save is called, so an existing target keeps its contents even with --force.
    const bool read = tarn::ReadDatabaseText(files[0], database, problem, &status);
    status.Clear();
    if (!read) {
        tarn::cli::PrintError(problem);
        return 1;
    }
    CollectingNotifier notifier;
    database.SetNotifier(&notifier);
    if (!database.Save(target)) {
        std::string line = "Error saving game data file \"" + target + "\"!";
        if (!database.LastError().empty()) line += " " + database.LastError();
        tarn::cli::PrintError(line);
        return 1;
    }
    return 0;
}

// The constructor registers the verb before main() looks it up. The braces fill Command by
// position: name, synopsis, summary, function.
tarn::cli::CommandRegistration newCommand{
    {"new", "FILE", "write a new database holding GAME_SCRIPTS and GAME_OPTIONS", &RunNew}};
tarn::cli::CommandRegistration infoCommand{
    {"info", "FILE", "print the path, free indexes and resource count", &RunInfo}};
tarn::cli::CommandRegistration listCommand{
    {"list", "FILE", "print index, type and name of every resource", &RunList}};
// The synopsis here is what --help shows, while RunDump passes its own copy to SplitOptions; the
// two have to be changed together.
tarn::cli::CommandRegistration dumpCommand{
    {"dump", "FILE [--split DIR]",
     "print the whole database as JSON, or write it to DIR as one file per resource", &RunDump}};
tarn::cli::CommandRegistration loadCommand{
    {"load", "JSON DATABASE [--force]",
     "write the database a dump (a file, or a --split DIR) describes", &RunLoad}};

}  // namespace
