#include "database/export/export_paths.h"

#include <algorithm>

#include "database/resource_name.h"

namespace tarn {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// A directory and a name inside it, as this platform spells the path.
std::string ExportPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) return WithSlashes(std::string(name));
    return WithSlashes(std::string(directory) + "/" + std::string(name));
}

bool LeavesDirectory(std::string_view name) {
    if (!name.empty() && IsSeparator(name.front())) return true;
    if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

constexpr std::size_t kMaxMediaPathLength = 255;

}  // namespace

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

MeasuredPath MeasuredMediaPath(std::string_view gameId, std::string_view fileName) {
    MeasuredPath result;
    result.Path = ExportPath(LowerAscii(gameId), LowerAscii(fileName));
    result.Allowed = gameId.size() + 1 + fileName.size() <= kMaxMediaPathLength &&
                     !LeavesDirectory(gameId) && !LeavesDirectory(fileName);
    return result;
}

}  // namespace tarn
