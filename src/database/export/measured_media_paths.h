#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarn {

// The media file the update list measures for a media resource: the media
// directory and FileName in lower case, found by the media path rule.
struct MeasuredPath {
    std::string Path;      // the file to measure, or as built when refused
    bool Allowed = false;  // false: the rule refuses the name (absolute, "..", too long)
};

// Resolves the measured paths of one export. The rule matches a name that
// does not exist as given against the directory ignoring case, which lists
// the directory; the export's names are lower case and usually differ from
// the files' own case, so each media directory is listed once here and
// plain names are matched against that listing exactly as the rule matches
// them. Names with directories in them go through the rule itself.
class MeasuredMediaPaths {
public:
    MeasuredPath Resolve(std::string_view gameId, std::string_view fileName);

private:
    // Lower-case name -> the entry the rule would pick (the least of those
    // equal ignoring case).
    using Listing = std::unordered_map<std::string, std::string>;
    const Listing& ListingOf(const std::string& directory);

    // Lower-case GameId -> the directory the rule resolves it to; none when
    // the rule refuses it.
    std::map<std::string, std::optional<std::string>> directories_;
    std::unordered_map<std::string, Listing> listings_;  // resolved directory -> listing
};

}  // namespace tarn
