/*
 * Finds the settings file, parses it as INI text and fills an EditorSettings whose defaults stand
 * wherever nothing usable was read. LoadEditorSettings ties the steps together: FindSettingsFile
 * chooses one path, then ReadEditorSettings streams it through ReadWholeLine into HandleEntry.
 * Files are not merged, and a missing file or bad value is not reported.
 */
#include "editor/framework/editor_settings.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "database/records/resource_name.h"

namespace tarn {

namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const fs::path& path) {
    // With the error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The whole text must be a decimal integer (blanks around it allowed).
std::optional<int> ParseInteger(const char* text) {
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The int limits matter where long is wider than int. Text without digits leaves end at text.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    // Refuses trailing text: "16 " gives 16, while "16 bits" and "0x10" give none.
    if (*end != '\0') return std::nullopt;
    return static_cast<int>(value);
}

int HandleEntry(void* user, const char* section, const char* name, const char* value) {
    auto& settings = *static_cast<EditorSettings*>(user);
    if (!EqualsIgnoringCase(section, "Options")) return 1;
    if (EqualsIgnoringCase(name, "PalBitmap")) {
        // Longer values are cut to the limit, not refused.
        settings.PalBitmap.assign(
            value, std::min(std::strlen(value), EditorSettings::kMaxPalBitmapLength));
    } else if (EqualsIgnoringCase(name, "BitDepth")) {
        // An unreadable number leaves the earlier depth in place.
        if (std::optional<int> depth = ParseInteger(value)) settings.BitDepth = *depth;
    }
    // Keep going after anything unexpected: one bad line spoils only itself.
    return 1;
}

// Reads one line into a buffer of size bytes like fgets, but drops the rest of
// a line that does not fit, so its tail is not parsed as a line of its own.
char* ReadWholeLine(char* buffer, int size, void* stream) {
    auto* file = static_cast<std::FILE*>(stream);
    if (std::fgets(buffer, size, file) == nullptr) return nullptr;
    const std::size_t length = std::strlen(buffer);
    // A full buffer without a newline means the line may go on. With size 8, "abcdefghij" is
    // returned as "abcdefg" and the loop discards "hij" and its newline.
    if (length + 1 == static_cast<std::size_t>(size) && buffer[length - 1] != '\n') {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return buffer;
}

}  // namespace

// The working directory wins over the user's configuration. A non-empty xdgConfigHome replaces
// home entirely: if the file is not there, home is not tried.
std::optional<fs::path> FindSettingsFile(const fs::path& workingDirectory,
                                         const char* xdgConfigHome, const char* home) {
    const fs::path local = workingDirectory / kSettingsFileName;
    if (IsRegularFile(local)) return local;
    fs::path configDirectory;
    if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
        configDirectory = xdgConfigHome;
    } else if (home != nullptr && *home != '\0') {
        configDirectory = fs::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    const fs::path user = configDirectory / "tarnedit" / kSettingsFileName;
    if (IsRegularFile(user)) return user;
    return std::nullopt;
}

EditorSettings ReadEditorSettings(const fs::path& file) {
    EditorSettings settings;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) return settings;
    // The parser's result is ignored, so entries accepted before or after a bad line still count.
    ini_parse_stream(&ReadWholeLine, stream, &HandleEntry, &settings);
    std::fclose(stream);
    return settings;
}

EditorSettings LoadEditorSettings() {
    std::error_code ec;
    fs::path working = fs::current_path(ec);
    // If the current directory cannot be determined, the relative path still lets the local file
    // be looked for.
    if (ec) working = ".";
    std::optional<fs::path> file =
        FindSettingsFile(working, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    return file ? ReadEditorSettings(*file) : EditorSettings{};
}

}  // namespace tarn
