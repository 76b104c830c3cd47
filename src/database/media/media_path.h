#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "database/media/case_ignoring_path.h"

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
// separator. Each component is matched ignoring letter case, as
// CaseIgnoringPathResolver does, since databases and media are often made
// where names ignore case. Refused: a path longer than 255 characters, and
// names that are absolute or contain "..", because media lie inside the media
// directory and a database from elsewhere must not make the program read
// other files.
//
// A resolver keeps each directory listing it makes, so one that serves a
// whole operation (an export, the media walk of a database) lists each
// directory once however many files it resolves.
class MediaPathResolver {
public:
    MediaPath Resolve(std::string_view mediaDirectory, std::string_view fileName);

    // How many directory listings this resolver has made.
    std::size_t DirectoriesListed() const { return paths_.DirectoriesListed(); }

private:
    CaseIgnoringPathResolver paths_;
};

// The rule for a single file, with a resolver of its own.
MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName);

}  // namespace tarn
