/*
 * Turns a typed database path into a path on disk, sharing no directory listings between calls.
 */
#include "database/media/database_path.h"

#include <filesystem>
#include <vector>

#include "database/media/case_ignoring_path.h"

namespace tarn {

std::string ResolveDatabasePath(std::string_view path) {
    if (path.empty()) return {};
    std::vector<std::string> components;
    AppendPathComponents(path, components);
    // Splitting drops a leading separator, so it is noted here: "\GAMES\A" starts at "/",
    // "GAMES\A" at the working directory.
    const std::filesystem::path start = IsPathSeparator(path.front()) ? "/" : "";
    const std::filesystem::path resolved = CaseIgnoringPathResolver().Resolve(start, components);
    // A path of only "." components names the working directory.
    return resolved.empty() ? std::string(".") : resolved.string();
}

}  // namespace tarn
