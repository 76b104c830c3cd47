// tarnedit diff OLD NEW and tarnedit merge BASE OURS THEIRS: databases
// compared and merged by meaning, the way a team's git uses them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/bytes/atomic_file.h"
#include "database/database_notifier.h"
#include "database/game_database.h"
#include "database/team/database_diff.h"
#include "database/team/database_merge.h"
#include "database/text/database_json.h"
#include "database/text/database_text.h"

namespace {

namespace fs = std::filesystem;

// Compares two databases or merges three, each read from a split dump, a dump document or a
// database file by ReadAnyDatabase. RunDiff prints the differences as text or JSON. RunMerge
// writes the merged database first, in the form its target already has, and then either removes or
// writes the list of conflicts beside it. Both return 0 for no differences or conflicts, 1 for
// some and 2 for trouble, so a calling script can tell a conflict from a failure.
constexpr int kSame = 0;
constexpr int kDiffers = 1;
constexpr int kTrouble = 2;

// A dump document: a file whose first character after white space is '{'.
bool IsDumpDocument(const std::string& path) {
    std::error_code code;
    // Keeps directories, pipes and missing paths from being opened; with the error code, a failed
    // lookup gives false instead of an exception.
    if (!fs::is_regular_file(path, code)) return false;
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    while (in.get(c) && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
    }
    // The stream test covers an empty or all-blank file, where the loop ends because nothing is
    // left to read.
    return in && c == '{';
}

// A split dump (a directory), a dump document or a database file. False
// after printing one line saying why.
bool ReadAnyDatabase(const std::string& path, tarn::GameDatabase& database) {
    std::error_code code;
    // A path that does not exist is neither kind of text, so it goes to the database loader, which
    // then reports the failure.
    const bool text = fs::is_directory(path, code) || IsDumpDocument(path);
    if (!text) return tarn::cli::LoadDatabaseOrReport(database, path);
    std::string error;
    if (tarn::ReadDatabaseText(path, database, error)) return true;
    tarn::cli::PrintError("Error loading game database \"" + path + "\"! " + error);
    return false;
}

// Takes the length from the string, so zero bytes and percent signs in resource text come out as
// they are.
void WriteOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int RunDiff(const tarn::cli::CommandArgs& args) {
    std::vector<std::string> files;
    bool json = false;
    if (!tarn::cli::ReadOperandsAndJson(args, 2, "diff OLD NEW [--json]", files, json)) {
        return kTrouble;
    }
    tarn::GameDatabase& old = tarn::cli::ProcessDatabase();
    tarn::GameDatabase& now = tarn::cli::ProcessDatabase();
    // The second file is not read when the first one fails, so a single error is reported.
    if (!ReadAnyDatabase(files[0], old) || !ReadAnyDatabase(files[1], now)) return kTrouble;
    const std::vector<tarn::DatabaseDifference> differences = tarn::DiffDatabases(old, now);
    if (json) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& d : differences) array.push_back(tarn::DifferenceJson(d));
        // Text that is not valid UTF-8 would make dump throw; with the replace handler a stray
        // byte such as 0xE9 becomes the replacement character and the rest still prints.
        WriteOut(array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                 "\n");
    } else {
        std::string out;
        for (const auto& d : differences) out += tarn::DifferenceText(d) + "\n";
        WriteOut(out);
    }
    // Decided by the list, not by the output: with --json, equal databases still print an empty
    // array and return 0.
    return differences.empty() ? kSame : kDiffers;
}

struct MergeArguments {
    std::vector<std::string> Files;
    std::string Output;    // -o OUT; empty: over OURS
    std::string Pathname;  // --path P: where git puts the result, for the conflicts file
};

// An -o or --path without a following word falls through to the dash test and is refused.
// Repeating one keeps the last value. The three files are taken in the order BASE, OURS, THEIRS.
bool ParseMergeArguments(const tarn::cli::CommandArgs& args, MergeArguments& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "-o" || arg == "--output") && i + 1 < args.size()) {
            parsed.Output = args[++i];
        } else if (arg == "--path" && i + 1 < args.size()) {
            parsed.Pathname = args[++i];
        } else if (arg.starts_with("-")) {
            return false;
        } else {
            parsed.Files.push_back(arg);
        }
    }
    return parsed.Files.size() == 3;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    tarn::AtomicFile file;
    // The chain stops at the first failure, so Commit is reached only after the whole text has
    // been written.
    if (file.Open(path) && file.Write(text.data(), text.size()) && file.Commit()) return true;
    tarn::cli::PrintError("cannot write \"" + path + "\": " + file.Error());
    return false;
}

// Collects messages during Save instead of printing them; SaveMerged reports a failure itself, in
// one line built from LastError.
struct SilentNotifier : tarn::DatabaseNotifier {
    void Notify(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

// The result keeps the form of the file it replaces: a split dump, a dump
// document or a database file.
bool SaveMerged(tarn::GameDatabase& database, const std::string& target) {
    std::error_code code;
    // The form comes from what is at the target now, not from its name or from the inputs. A new
    // path given with -o is neither a directory nor a dump document, so it becomes a database file
    // even when all three inputs were dumps.
    if (fs::is_directory(target, code)) {
        std::string error;
        if (tarn::WriteSplitDump(database, target, error)) return true;
        tarn::cli::PrintError(error);
        return false;
    }
    if (IsDumpDocument(target)) {
        return WriteTextFile(target, tarn::DatabaseToJson(database).dump(2) + "\n");
    }
    SilentNotifier notifier;
    database.SetNotifier(&notifier);
    const bool saved = database.Save(target);
    // The notifier lives on this stack frame while the database outlives it, so it is detached
    // before either return.
    database.SetNotifier(nullptr);
    if (saved) return true;
    std::string line = "Error saving game data file \"" + target + "\"!";
    if (!database.LastError().empty()) line += " " + database.LastError();
    tarn::cli::PrintError(line);
    return false;
}

int RunMerge(const tarn::cli::CommandArgs& args) {
    MergeArguments parsed;
    if (!ParseMergeArguments(args, parsed)) {
        tarn::cli::PrintError("usage: tarnedit merge BASE OURS THEIRS [-o OUT] [--path NAME]");
        return kTrouble;
    }
    tarn::cli::StatusLine status;
    tarn::GameDatabase& base = tarn::cli::ProcessDatabase();
    tarn::GameDatabase& ours = tarn::cli::ProcessDatabase();
    tarn::GameDatabase& theirs = tarn::cli::ProcessDatabase();
    const char* const kRoles[] = {"base", "ours", "theirs"};
    tarn::GameDatabase* const sides[] = {&base, &ours, &theirs};
    // Files, kRoles and sides share one index, which is why ParseMergeArguments insists on exactly
    // three files.
    for (int i = 0; i < 3; ++i) {
        status.Show(std::string("Reading ") + kRoles[i] + "...");
        if (!ReadAnyDatabase(parsed.Files[i], *sides[i])) return kTrouble;
    }
    tarn::GameDatabase& merged = tarn::cli::ProcessDatabase();
    std::vector<tarn::MergeConflict> conflicts;
    // The callback can report every step because Show itself drops texts that come too soon.
    // Nothing has been written yet at this point, so a failure while reading leaves OURS
    // untouched.
    tarn::MergeDatabases(base, ours, theirs, merged, conflicts,
                         [&status](std::size_t done, std::size_t total) {
                             status.Show("Merging " + std::to_string(done) + " of " +
                                         std::to_string(total) + " resources...");
                         });
    // Without -o the result replaces OURS, which is where git expects a merge driver to leave it.
    const std::string target = parsed.Output.empty() ? parsed.Files[1] : parsed.Output;
    status.Show("Writing " + target + "...");
    if (!SaveMerged(merged, target)) return kTrouble;
    // Erases the status line first, so that the conflict lines below do not start in the middle of
    // it.
    status.Clear();

    // With "--path data/game.db" the list goes to data/game.db.conflicts.json, while the merged
    // database still goes to the target. This matters when git passes temporary file names as
    // operands.
    const std::string listPath =
        (parsed.Pathname.empty() ? target : parsed.Pathname) + ".conflicts.json";
    if (conflicts.empty()) {
        // A list left by an earlier merge of this file would now be wrong.
        std::error_code code;
        // The error code is ignored, since usually there is no old list to remove.
        fs::remove(listPath, code);
        return kSame;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& conflict : conflicts) {
        std::fprintf(stderr, "conflict: %s\n", tarn::ConflictText(conflict).c_str());
        list.push_back(tarn::ConflictJson(conflict));
    }
    // The merged database is already saved by now, so a failure here returns 2 with the result in
    // place but without its list; the conflicts have still been printed on standard error.
    if (!WriteTextFile(
            listPath,
            list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n")) {
        return kTrouble;
    }
    tarn::cli::PrintError(std::to_string(conflicts.size()) +
                          (conflicts.size() == 1 ? " conflict" : " conflicts") +
                          "; ours' values kept, listed in " + listPath);
    return kDiffers;
}

tarn::cli::CommandRegistration diffCommand{
    {"diff", "OLD NEW [--json]",
     "print each difference of two databases or dumps (exit 0 same, 1 differ, 2 error)", &RunDiff}};
// The returned status becomes the exit code of the process, and git takes any non-zero code from a
// merge driver as a merge that is not clean.
tarn::cli::CommandRegistration mergeCommand{
    {"merge", "BASE OURS THEIRS [-o OUT] [--path NAME]",
     "merge two changed databases by meaning, over OURS (exit 1 on conflicts)", &RunMerge}};

}  // namespace
