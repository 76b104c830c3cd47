#include "database/media/media_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tarn {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Splits a stored name into its components; false when it may not be used.
bool SplitComponents(std::string_view name, std::vector<std::string>& components, std::string& error) {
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

// The entry of directory that is named like component ignoring case, or the
// component itself when there is no such entry.
std::string MatchComponent(const fs::path& directory, const std::string& component) {
  std::error_code ec;
  if (fs::exists(directory / component, ec)) return component;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (EqualIgnoringCase(entry, component)) matches.push_back(entry);
  }
  if (matches.empty()) return component;
  // Several names that differ only in case: take the same one every time.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

MediaPath ResolveMediaPath(std::string_view mediaDirectory, std::string_view fileName) {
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

}  // namespace tarn
