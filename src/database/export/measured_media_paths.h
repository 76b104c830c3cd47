#pragma once

#include <string>
#include <string_view>

#include "database/media/media_path.h"

namespace tarn {

// The media file the update list measures for a media resource: the media
// directory and FileName in lower case, found by the media path rule.
struct MeasuredPath {
    std::string Path;      // the file to measure, or as built when refused
    bool Allowed = false;  // false: the rule refuses the name (absolute, "..", too long)
};

// Resolves the measured paths of one export through one resolver, so that
// each media directory is listed once per export. What it adds to the rule
// is the export's view: names lower-cased, and a refused name kept as built
// for the error line.
class MeasuredMediaPaths {
public:
    MeasuredPath Resolve(std::string_view gameId, std::string_view fileName);

private:
    MediaPathResolver resolver_;
};

}  // namespace tarn
