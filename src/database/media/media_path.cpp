#include "database/media/media_path.h"

#include <system_error>
#include <vector>

namespace tarn {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

// Splits a stored name into its components; false when it may not be used.
bool SplitComponents(std::string_view name, std::vector<std::string>& components,
                     std::string& error) {
    if (!name.empty() && IsSeparator(name.front())) {
        error = "absolute path";
        return false;
    }
    // A drive letter ("C:") names a place outside the media directory too.
    if (name.size() >= 2 && name[1] == ':') {
        error = "absolute path";
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            error = "path leaves the media directory";
            return false;
        }
        if (!part.empty() && part != ".") components.emplace_back(part);
        start = end + 1;
    }
    return true;
}

}  // namespace

const MediaPathResolver::Listing& MediaPathResolver::ListingOf(const fs::path& directory) {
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
        auto [slot, added] = listing.try_emplace(LowerAscii(std::string(entry)), entry);
        // Several names that differ only in case: take the same one every time.
        if (!added && entry < slot->second) slot->second = entry;
    }
    return listings_.emplace(directory.string(), std::move(listing)).first->second;
}

// The entry of directory that is named like component ignoring case, or the
// component itself when there is no such entry.
std::string MediaPathResolver::MatchComponent(const fs::path& directory,
                                              const std::string& component) {
    std::error_code ec;
    if (fs::exists(directory / component, ec)) return component;
    const Listing& listing = ListingOf(directory);
    auto match = listing.find(LowerAscii(component));
    return match != listing.end() ? match->second : component;
}

MediaPath MediaPathResolver::Resolve(std::string_view mediaDirectory, std::string_view fileName) {
    MediaPath result;
    if (mediaDirectory.size() + 1 + fileName.size() > kMaxMediaPathLength) {
        result.Error = "path longer than 255 characters";
        return result;
    }
    std::vector<std::string> components;
    if (!SplitComponents(mediaDirectory, components, result.Error) ||
        !SplitComponents(fileName, components, result.Error))
        return result;

    fs::path path;
    for (const std::string& component : components) path /= MatchComponent(path, component);
    result.Path = path.empty() ? std::string(".") : path.string();
    // An empty file name names the media directory itself, which is no file.
    if (fileName.empty() || IsSeparator(fileName.back())) result.Path += "/";
    result.Ok = true;
    return result;
}

MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName) {
    return MediaPathResolver().Resolve(mediaDirectory, fileName);
}

}  // namespace tarn
