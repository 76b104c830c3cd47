#include "database/media/case_ignoring_path.h"

#include <system_error>

#include "database/records/resource_name.h"

namespace tarn {

namespace fs = std::filesystem;

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

void AppendPathComponents(std::string_view path, std::vector<std::string>& components) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end])) ++end;
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") components.emplace_back(part);
        start = end + 1;
    }
}

const CaseIgnoringPathResolver::Listing& CaseIgnoringPathResolver::ListingOf(
    const fs::path& directory) {
    auto known = listings_.find(directory.string());
    if (known != listings_.end()) return known->second;
    ++directoriesListed_;
    Listing listing;
    // A directory that cannot be read (or does not exist) lists as what was
    // read of it, so its names are kept as given.
    std::error_code ec;
    for (fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec), end;
         !ec && it != end; it.increment(ec)) {
        // The name is the part after the last separator of the entry's path
        // (taken in place: this runs for every entry of large directories).
        const std::string& full = it->path().native();
        const std::string_view entry = std::string_view(full).substr(full.rfind('/') + 1);
        auto [slot, added] = listing.try_emplace(LowerAscii(entry), entry);
        if (!added && entry < slot->second) slot->second = entry;
    }
    return listings_.emplace(directory.string(), std::move(listing)).first->second;
}

std::string CaseIgnoringPathResolver::MatchComponent(const fs::path& directory,
                                                     const std::string& component) {
    std::error_code ec;
    if (component == ".." || fs::exists(directory / component, ec)) return component;
    const Listing& listing = ListingOf(directory);
    auto match = listing.find(LowerAscii(component));
    return match != listing.end() ? match->second : component;
}

fs::path CaseIgnoringPathResolver::Resolve(fs::path start,
                                           const std::vector<std::string>& components) {
    for (const std::string& component : components) start /= MatchComponent(start, component);
    return start;
}

}  // namespace tarn
