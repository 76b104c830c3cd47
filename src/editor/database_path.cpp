#include "editor/database_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "database/resource_name.h"

namespace tarn {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The entry of directory named like component ignoring case; the component
// itself when it exists as given or nothing matches. Of several entries that
// differ only in case the smallest is taken, the same one every time.
std::string MatchComponent(const fs::path& directory, const std::string& component) {
    std::error_code ec;
    const fs::path where = directory.empty() ? fs::path(".") : directory;
    if (fs::exists(where / component, ec)) return component;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, component)) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return component;
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolveDatabasePath(std::string_view path) {
    if (path.empty()) return {};
    fs::path resolved;
    std::size_t start = 0;
    if (IsSeparator(path.front())) {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string part(path.substr(start, end - start));
        if (part == "..") {
            resolved /= "..";
        } else if (!part.empty() && part != ".") {
            resolved /= MatchComponent(resolved, part);
        }
        start = end + 1;
    }
    // A path of only "." components names the working directory.
    return resolved.empty() ? std::string(".") : resolved.string();
}

}  // namespace tarn
