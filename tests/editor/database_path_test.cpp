/*
 * Tests ResolveDatabasePath against real files made in a fresh working directory. Each test
 * creates files or folders first, then passes names with other case, separators or dots and
 * compares the spelling that comes back. The last test holds its answers against those of
 * ResolveMediaPath.
 */
#include "database/media/database_path.h"

#include <gtest/gtest.h>

#include "database/media/media_path.h"
#include "editor_test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::WorkingDirectory;
using test::WriteFile;

TEST(DatabasePath, FindsAnExistingFileHoweverItIsCased) {
    WorkingDirectory dir;
    WriteFile("games/Quest/world.dat", "x");
    EXPECT_EQ(ResolveDatabasePath("GAMES/QUEST/WORLD.DAT"), "games/Quest/world.dat");
    EXPECT_EQ(ResolveDatabasePath("GAMES\\QUEST\\WORLD.DAT"), "games/Quest/world.dat");
    EXPECT_EQ(ResolveDatabasePath("./games//quest/./World.Dat"), "games/Quest/world.dat");
}

TEST(DatabasePath, NewFileKeepsTheNameAsGiven) {
    WorkingDirectory dir;
    fs::create_directories("saves");
    // A part that exists takes its spelling on disk, one that does not keeps the caller's: SAVES
    // becomes saves, while NEW.DAT stays.
    EXPECT_EQ(ResolveDatabasePath("SAVES/NEW.DAT"), "saves/NEW.DAT");
    EXPECT_EQ(ResolveDatabasePath("NOWHERE/NEW.DAT"), "NOWHERE/NEW.DAT");
    EXPECT_EQ(ResolveDatabasePath(""), "");
}

TEST(DatabasePath, ExactNameWinsAndCaseTwinsResolveTheSameWayEveryTime) {
    WorkingDirectory dir;
    WriteFile("game.dat", "a");
    WriteFile("Game.dat", "b");
    EXPECT_EQ(ResolveDatabasePath("game.dat"), "game.dat");
    EXPECT_EQ(ResolveDatabasePath("Game.dat"), "Game.dat");
    // Neither twin matches exactly; 'G' (0x47) sorts before 'g' (0x67), so Game.dat is expected.
    EXPECT_EQ(ResolveDatabasePath("GAME.DAT"), "Game.dat");  // the smaller of the two
}

TEST(DatabasePath, AbsolutePathsAndParentComponentsAreAllowed) {
    WorkingDirectory dir;
    WriteFile("inner/x.dat", "a");
    WriteFile("Other/y.dat", "b");
    const std::string absolute = (dir.Path() / "INNER" / "X.DAT").string();
    EXPECT_EQ(ResolveDatabasePath(absolute), (dir.Path() / "inner" / "x.dat").string());
    fs::current_path("inner");
    // The leading ".." stays in the result; only the names after it are respelled.
    EXPECT_EQ(ResolveDatabasePath("../OTHER/Y.DAT"), "../Other/y.dat");
}

TEST(DatabasePath, RelativePathsResolveAsMediaPathsDo) {
    WorkingDirectory dir;
    WriteFile("Media/Sub/Tune.MID", "a");
    WriteFile("media2/b.wav", "b");
    for (const char* path : {"MEDIA/SUB/TUNE.MID", "media/sub/tune.mid", "MEDIA2/B.WAV",
                             "MEDIA/NEW.WAV", "NEWDIR/NEW.WAV"}) {
        MediaPath media = ResolveMediaPath("", path);
        // Stops the test before a failed media lookup is used as the expected value.
        ASSERT_TRUE(media.Ok) << path;
        EXPECT_EQ(ResolveDatabasePath(path), media.Path) << path;
    }
}

}  // namespace
}  // namespace tarn
