#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/resource_progress.h"

namespace tarn {

// A database kept as text under version control, in one of two layouts:
// - one document, what `tarnedit dump` prints;
// - a split dump, a directory for merging: database.json (Reserved,
//   IndexCounter and the record order, each record by Type, ResourceName and
//   File) and one file per resource in a folder per type ("map/TOWN.json"),
//   laid out one cell, tile entry or action per line and the scripts' text
//   one line per line.

// Reads either layout (a directory is a split dump) into database, which
// holds exactly what the text describes. False, database empty, with error
// set to one line naming the file and the place.
bool ReadDatabaseText(const std::filesystem::path& source, GameDatabase& database,
                      std::string& error, ResourceProgress* progress = nullptr);

// Writes the split dump of database into directory (created when missing).
// Each file is replaced atomically; files of resources that are no longer in
// the database (*.json in the type folders) are removed. False with error set.
bool WriteSplitDump(const GameDatabase& database, const std::filesystem::path& directory,
                    std::string& error, ResourceProgress* progress = nullptr);

// The file of each resource in a split dump, in database order, relative to
// the dump's directory ("map/TOWN.json"). Names are safe on every common file
// system and distinct even where letter case is not: characters other than
// letters, digits, '_', '-' and inner '.' and ' ' are written as %XX, device
// names are escaped, long names are cut and marked with a hash, unnamed
// resources are "(unnamed)", and any remaining clash gets "~2", "~3"...
std::vector<std::string> SplitDumpFiles(const GameDatabase& database);

}  // namespace tarn
