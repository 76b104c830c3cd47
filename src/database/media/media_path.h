#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Where a media file of the game lies, or why it may not be read.
struct MediaPath {
  bool Ok = false;
  std::string Path;   // the file to open, when Ok
  std::string Error;  // why not, otherwise
};

// The longest path "<media directory>\<file name>" that may be used.
inline constexpr std::size_t kMaxMediaPathLength = 255;

// Finds a media file from the media directory (the game's GameId, relative to
// the working directory; empty for the working directory itself) and a file
// name inside it. Both may use "\" or "/" as separator. When the exact path
// does not exist, each component is matched ignoring letter case, since
// databases and media are often made where names ignore case. Refused: a path
// longer than 255 characters, and names that are absolute or contain "..",
// because media lie inside the media directory and a database from elsewhere
// must not make the program read other files.
MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName);

}  // namespace tarn
