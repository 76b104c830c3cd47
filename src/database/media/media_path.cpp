#include "database/media/media_path.h"

#include <vector>

namespace tarn {

namespace {

// Splits a stored name into its components; false when it may not be used.
bool SplitComponents(std::string_view name, std::vector<std::string>& components,
                     std::string& error) {
    if (!name.empty() && IsPathSeparator(name.front())) {
        error = "absolute path";
        return false;
    }
    // A drive letter ("C:") names a place outside the media directory too.
    if (name.size() >= 2 && name[1] == ':') {
        error = "absolute path";
        return false;
    }
    const std::size_t first = components.size();
    AppendPathComponents(name, components);
    for (std::size_t i = first; i < components.size(); ++i) {
        if (components[i] == "..") {
            error = "path leaves the media directory";
            return false;
        }
    }
    return true;
}

}  // namespace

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

    const std::filesystem::path path = paths_.Resolve({}, components);
    result.Path = path.empty() ? std::string(".") : path.string();
    // An empty file name names the media directory itself, which is no file.
    if (fileName.empty() || IsPathSeparator(fileName.back())) result.Path += "/";
    result.Ok = true;
    return result;
}

MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName) {
    return MediaPathResolver().Resolve(mediaDirectory, fileName);
}

}  // namespace tarn
