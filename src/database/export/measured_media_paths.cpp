#include "database/export/measured_media_paths.h"

#include <filesystem>
#include <system_error>

#include "database/export/export_paths.h"
#include "database/media/media_path.h"
#include "database/resource_name.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// A name of one component that the rule would take as it is: the cases the
// listing answers. Everything else goes through the rule.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    return name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

const MeasuredMediaPaths::Listing& MeasuredMediaPaths::ListingOf(const std::string& directory) {
    auto found = listings_.find(directory);
    if (found != listings_.end()) return found->second;
    Listing listing;
    std::error_code ec;
    for (fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        auto [slot, added] = listing.try_emplace(LowerAscii(entry), entry);
        if (!added && entry < slot->second) slot->second = std::move(entry);
    }
    return listings_.emplace(directory, std::move(listing)).first->second;
}

MeasuredPath MeasuredMediaPaths::Resolve(std::string_view gameId, std::string_view fileName) {
    const std::string directory = LowerAscii(gameId);
    const std::string name = LowerAscii(fileName);
    MeasuredPath result;
    if (!IsPlainName(name) || directory.size() + 1 + name.size() > kMaxMediaPathLength) {
        const MediaPath path = ResolveMediaPath(directory, name);
        result.Allowed = path.Ok;
        result.Path = path.Ok ? path.Path : BuiltPath(directory, name);
        return result;
    }
    auto known = directories_.find(directory);
    if (known == directories_.end()) {
        // The rule applied to the directory alone (its result ends in "/").
        const MediaPath path = ResolveMediaPath(directory, "");
        std::optional<std::string> resolved;
        if (path.Ok) resolved = path.Path.substr(0, path.Path.size() - 1);
        known = directories_.emplace(directory, std::move(resolved)).first;
    }
    if (!known->second) {
        result.Path = BuiltPath(directory, name);
        return result;
    }
    const std::string& base = *known->second;  // "." for the working directory
    std::error_code ec;
    std::string picked = name;
    if (!fs::exists(fs::path(base) / name, ec)) {
        const Listing& listing = ListingOf(base);
        auto match = listing.find(name);
        if (match != listing.end()) picked = match->second;
    }
    result.Allowed = true;
    result.Path = base == "." ? picked : (fs::path(base) / picked).string();
    return result;
}

}  // namespace tarn
