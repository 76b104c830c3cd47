#pragma once

// What several command-line verbs share: loading a database with one clear
// error line, and building a designer's script file with a database's prelude.

#include <functional>
#include <string>
#include <vector>

#include "app/command_registry.h"

namespace tarn {
class GameDatabase;
class NasmScriptBuilder;
class ScriptsResource;
}  // namespace tarn

namespace tarn::cli {

// A new, empty database that lives until the process ends. A verb runs once
// and the process exits: the system takes a large database's memory back at
// once, where destroying it record by record costs a tenth of its load.
GameDatabase& ProcessDatabase();

// Loads path into database and sets its Path. On failure prints one line
// naming the file, the reason and any message the load gave, and returns false.
bool LoadDatabaseOrReport(GameDatabase& database, const std::string& path);

// The arguments of a verb that takes count operands and an optional --json:
// false, with "usage: tarnedit <usage>" printed, for any other option or
// another number of operands.
bool ReadOperandsAndJson(const CommandArgs& args, std::size_t count, const std::string& usage,
                         std::vector<std::string>& operands, bool& json);

// The designer's text as the text area holds it: each line ending (LF,
// CR LF or CR) becomes one carriage return.
std::string ToTextAreaLines(const std::string& file);

// Reads the script file at sourcePath into scripts' source text and builds it
// with builder, as the scripts resource's check does, against the prelude of
// the database at databasePath (a new database when empty). Temporary files go
// into a private directory that is removed afterwards. Build errors go to
// standard error; progress lines to progress. False when anything failed.
bool BuildScriptFile(const std::string& sourcePath, const std::string& databasePath,
                     NasmScriptBuilder& builder, ScriptsResource& scripts,
                     const std::function<void(const std::string&)>& progress);

}  // namespace tarn::cli
