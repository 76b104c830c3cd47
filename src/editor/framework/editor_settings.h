#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

// What the editor reads from its settings file at start-up; it never writes it.
struct EditorSettings {
    static constexpr int kDefaultBitDepth = 16;
    static constexpr std::size_t kMaxPalBitmapLength = 255;

    std::string PalBitmap;            // palette bitmap for 8-bit colour; empty for none
    int BitDepth = kDefaultBitDepth;  // requested screen depth
};

inline constexpr const char* kSettingsFileName = "tarnedit.ini";

// Where the settings file is looked for, first match wins: the working
// directory, then $XDG_CONFIG_HOME/tarnedit/, or ~/.config/tarnedit/ when
// XDG_CONFIG_HOME is unset or empty. Null environment values count as unset.
std::optional<std::filesystem::path> FindSettingsFile(const std::filesystem::path& workingDirectory,
                                                      const char* xdgConfigHome, const char* home);

// Reads section "Options", keys "PalBitmap" and "BitDepth" (names ignore
// letter case). A missing file gives the defaults; in a damaged one every
// value that cannot be read keeps its default.
EditorSettings ReadEditorSettings(const std::filesystem::path& file);

// Looks the file up from the process's working directory and environment.
EditorSettings LoadEditorSettings();

}  // namespace tarn
