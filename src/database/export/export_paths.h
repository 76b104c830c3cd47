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

// The media file the update list measures for a media resource: the media
// directory and FileName, lower case.
struct MeasuredPath {
    std::string Path;      // the file to measure, or as built when refused
    bool Allowed = false;  // false: the name may not be read (absolute, "..", too long)
};
MeasuredPath MeasuredMediaPath(std::string_view gameId, std::string_view fileName);

}  // namespace tarn
