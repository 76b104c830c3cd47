/*
 * Checks where the editor finds its settings file and what it reads from it. The lookup test
 * passes both environment values in as arguments, so the real environment plays no part, and it
 * adds files from the last place searched to the first. The parsing tests run whole file contents
 * through ReadEditorSettings. A missing or damaged file still yields settings, with an empty
 * PalBitmap and a BitDepth of 16 where nothing usable was read.
 */
#include "editor/framework/editor_settings.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::WorkingDirectory;
using test::WriteFile;

TEST(EditorSettings, LookupOrderWorkingDirectoryThenXdgThenHomeConfig) {
    WorkingDirectory dir;
    const fs::path work = dir.Path() / "work";
    const fs::path xdg = dir.Path() / "xdg";
    const fs::path home = dir.Path() / "home";
    fs::create_directories(work);

    // Only work exists on disk so far. Directories that are named but missing must give no result,
    // just as null pointers do.
    EXPECT_FALSE(FindSettingsFile(work, xdg.c_str(), home.c_str()));
    EXPECT_FALSE(FindSettingsFile(work, nullptr, nullptr));

    WriteFile(home / ".config/tarnedit/tarnedit.ini", "");
    EXPECT_EQ(FindSettingsFile(work, nullptr, home.c_str()),
              home / ".config/tarnedit/tarnedit.ini");
    // An empty XDG_CONFIG_HOME counts as unset, so the search goes on to ~/.config as it does for
    // null.
    EXPECT_EQ(FindSettingsFile(work, "", home.c_str()), home / ".config/tarnedit/tarnedit.ini");
    // A set XDG_CONFIG_HOME replaces ~/.config, even when it holds no file.
    EXPECT_FALSE(FindSettingsFile(work, xdg.c_str(), home.c_str()));

    WriteFile(xdg / "tarnedit/tarnedit.ini", "");
    EXPECT_EQ(FindSettingsFile(work, xdg.c_str(), home.c_str()), xdg / "tarnedit/tarnedit.ini");

    WriteFile(work / "tarnedit.ini", "");
    EXPECT_EQ(FindSettingsFile(work, xdg.c_str(), home.c_str()), work / "tarnedit.ini");
}

TEST(EditorSettings, MissingFileGivesDefaults) {
    WorkingDirectory dir;
    EditorSettings settings = ReadEditorSettings(dir.Path() / "absent.ini");
    EXPECT_EQ(settings.PalBitmap, "");
    EXPECT_EQ(settings.BitDepth, 16);
}

// Name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct SettingsCase {
    const char* Name;
    std::string Content;
    std::string PalBitmap;
    int BitDepth;
};

class EditorSettingsFile : public testing::TestWithParam<SettingsCase> {};

TEST_P(EditorSettingsFile, ReadsWhatCanBeRead) {
    WorkingDirectory dir;
    // The relative name lands in the fresh directory because dir has already made that the current
    // one.
    WriteFile("tarnedit.ini", GetParam().Content);
    EditorSettings settings = ReadEditorSettings("tarnedit.ini");
    EXPECT_EQ(settings.PalBitmap, GetParam().PalBitmap);
    EXPECT_EQ(settings.BitDepth, GetParam().BitDepth);
}

// In the overlong case "PalBitmap=" takes 10 characters and 189 of the 250 x's survive, so a line
// is cut at 199 characters. The rest of it, "BitDepth=8" included, is dropped and not read as a
// line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSettingsFile,
    testing::Values(
        SettingsCase{"Both", "[Options]\nPalBitmap=pal.bmp\nBitDepth=8\n", "pal.bmp", 8},
        SettingsCase{"NamesIgnoreCase", "[options]\npalbitmap = game.bmp\r\nBITDEPTH = 32\r\n",
                     "game.bmp", 32},
        SettingsCase{"OtherSectionIgnored", "[Video]\nBitDepth=8\n[Options]\nPalBitmap=a\n", "a",
                     16},
        SettingsCase{"Empty", "", "", 16},
        SettingsCase{"BitDepthNotANumber", "[Options]\nBitDepth=deep\nPalBitmap=p\n", "p", 16},
        SettingsCase{"BitDepthTrailingText", "[Options]\nBitDepth=16bit\n", "", 16},
        SettingsCase{"BitDepthOutOfRange", "[Options]\nBitDepth=99999999999999\n", "", 16},
        SettingsCase{
            "BrokenLinesSkipped",
            "garbage without equals\n[Options\nBitDepth=24\n[Options]\nnoise\nBitDepth=15\n", "",
            15},
        SettingsCase{"BinaryNoise", std::string("\x00\xff\x01[Options]\n\x00=\x02\n", 12), "", 16},
        SettingsCase{"OverlongLineDoesNotLeakIntoNextKey",
                     "[Options]\nPalBitmap=" + std::string(250, 'x') + "BitDepth=8\nBitDepth=24\n",
                     std::string(189, 'x'), 24}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace tarn
