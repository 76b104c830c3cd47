#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarn {

// Where a media file of the game lies, or why it may not be read.
struct MediaPath {
    bool Ok = false;
    std::string Path;   // the file to open, when Ok
    std::string Error;  // why not, otherwise
};

// The longest path "<media directory>\<file name>" that may be used.
inline constexpr std::size_t kMaxMediaPathLength = 255;

// The media path rule. Finds a media file from the media directory (the
// game's GameId, relative to the working directory; empty for the working
// directory itself) and a file name inside it. Both may use "\" or "/" as
// separator. When the exact path does not exist, each component is matched
// ignoring letter case, since databases and media are often made where names
// ignore case. Refused: a path longer than 255 characters, and names that are
// absolute or contain "..", because media lie inside the media directory and
// a database from elsewhere must not make the program read other files.
//
// Matching ignoring case lists the directory. A resolver keeps each listing
// it makes, so one that serves a whole operation (an export, the media walk
// of a database) lists each directory once however many files it resolves.
// Keep one only as long as the directories are not expected to change.
class MediaPathResolver {
public:
    MediaPath Resolve(std::string_view mediaDirectory, std::string_view fileName);

    // How many directory listings this resolver has made.
    std::size_t DirectoriesListed() const { return directoriesListed_; }

private:
    // Lower-case name -> the entry the rule picks for it: the least (by byte
    // value) of the entries that are equal to it ignoring case.
    using Listing = std::unordered_map<std::string, std::string>;

    std::string MatchComponent(const std::filesystem::path& directory,
                               const std::string& component);
    const Listing& ListingOf(const std::filesystem::path& directory);

    std::unordered_map<std::string, Listing> listings_;  // directory as resolved -> listing
    std::size_t directoriesListed_ = 0;
};

// The rule for a single file, with a resolver of its own.
MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName);

}  // namespace tarn
