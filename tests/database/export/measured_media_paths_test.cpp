/*
 * Checks MeasuredMediaPaths::Resolve against ResolveMediaPath over a small tree of real files.
 * Each case gives both sides the same game id and file name, then compares the verdicts and, for
 * allowed names, the normalised paths. One resolver serves the whole table, so later lookups run
 * on whatever state earlier ones left in it.
 */
#include "database/export/measured_media_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "database/media/media_path.h"
#include "database/records/resource_name.h"
#include "export_fakes.h"
#include "test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The listing must pick exactly the file the media path rule picks.
TEST(MeasuredMediaPaths, AgreeWithTheMediaPathRule) {
    TempDir dir;
    WorkingDirectory cwd(dir.Path());
    fs::create_directories("Quest/Sub");
    // Twin.bmp and TWIN.bmp are two files only where file names are case-sensitive.
    for (const char* file : {"Quest/Beep.WAV", "Quest/song.mid", "Quest/Twin.bmp", "Quest/TWIN.bmp",
                             "Quest/Sub/Deep.wav", "top.wav", "Quest/lower.jpg"})
        WriteFile(file, {1});
    struct Case {
        std::string GameId;
        std::string FileName;
    };
    const Case cases[] = {
        {"Quest", "Beep.WAV"},      {"QUEST", "beep.wav"},     {"quest", "SONG.MID"},
        {"Quest", "twin.bmp"},      {"Quest", "lower.jpg"},    {"Quest", "missing.wav"},
        {"Quest", "sub\\deep.wav"}, {"Quest", "Sub/Deep.wav"}, {"Quest", ""},
        {"Quest", "../top.wav"},    {"/etc", "passwd"},        {"", "TOP.WAV"},
        {".", "top.wav"},           {"Nowhere", "x.wav"},      {"Quest", std::string(300, 'a')},
    };
    MeasuredMediaPaths paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.GameId + " | " + c.FileName);
        const MeasuredPath mine = paths.Resolve(c.GameId, c.FileName);
        // The rule gets lower-cased names and Resolve the names as written, so Resolve has to
        // ignore case by itself.
        const MediaPath rule = ResolveMediaPath(LowerAscii(c.GameId), LowerAscii(c.FileName));
        EXPECT_EQ(mine.Allowed, rule.Ok);
        if (rule.Ok) {
            EXPECT_EQ(fs::path(mine.Path).lexically_normal(),
                      fs::path(rule.Path).lexically_normal());
        }
    }
    // Names differing only in case: the rule takes the least, "TWIN.bmp".
    EXPECT_EQ(paths.Resolve("Quest", "Twin.BMP").Path, "Quest/TWIN.bmp");
}

}  // namespace
}  // namespace tarn::test
