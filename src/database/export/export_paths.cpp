#include "database/export/export_paths.h"

#include <algorithm>

#include "database/media/media_path.h"
#include "database/records/resource_name.h"

namespace tarn {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The same path through the media path rule, so that the export writes and
// measures the files the media loader reads (directories matched ignoring
// case). A path the rule refuses keeps its built form.
std::string ExportPath(std::string_view directory, std::string_view name) {
    const MediaPath path = ResolveMediaPath(directory, name);
    return path.Ok ? path.Path : BuiltPath(directory, name);
}

}  // namespace

std::string BuiltPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) return WithSlashes(std::string(name));
    return WithSlashes(std::string(directory) + "/" + std::string(name));
}

bool IsValidGameId(std::string_view gameId) {
    if (gameId.empty()) return false;
    if (IsSeparator(gameId.front())) return false;
    if (gameId.size() >= 2 && gameId[1] == ':') return false;  // a drive letter
    return gameId.find("..") == std::string_view::npos;
}

ExportPaths MakeExportPaths(std::string_view gameId) {
    const std::string lower = LowerAscii(gameId);
    ExportPaths paths;
    paths.ClientEntryName = lower + ".cnt";
    paths.ClientFile = ExportPath(lower, paths.ClientEntryName);
    paths.ServerFile = ExportPath("", lower + ".svr");
    paths.UpdateList = ExportPath(gameId, "update.dat");
    return paths;
}

}  // namespace tarn
