#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Where the export writes and what the update list calls things, from the
// options' GameId. Paths are relative to the working directory and use "/";
// a backslash in a stored name counts as a separator.
struct ExportPaths {
    std::string ClientFile;       // "<gameid>/<gameid>.cnt", lower case
    std::string ServerFile;       // "<gameid>.svr", lower case
    std::string UpdateList;       // "<GameId>/update.dat", GameId as stored
    std::string ClientEntryName;  // "<gameid>.cnt", the update list's name for it
};

// False for a GameId that cannot name the game's directory: empty (the files
// would be hidden ones named ".cnt" and ".svr"), absolute, or containing "..",
// which could make the export write outside the working directory.
bool IsValidGameId(std::string_view gameId);

// The export's paths for a valid GameId.
ExportPaths MakeExportPaths(std::string_view gameId);

// A path as built from a directory and a name, before the media path rule:
// joined with "/", backslashes read as separators.
std::string BuiltPath(std::string_view directory, std::string_view name);

}  // namespace tarn
