/*
 * Exercises the rule that turns a media directory and a file name into one relative path, first
 * through ResolveMediaPath and then through a MediaPathResolver that keeps directory listings
 * between calls. Each test builds a small tree in its own working directory, because the resolved
 * paths are relative to it. The last tests go one layer up: wav, midi and image resources apply
 * the same rule in LoadMedia and hand the result to a recording loader, which shows whether a load
 * failed in the rule or in the loader. The trees need a file system that tells upper from lower
 * case.
 */
#include "database/media/media_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "database/records/media_resource.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Runs each test inside a fresh working directory, as the editor runs beside
// its media directories.
class MediaPathTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs side by side out of each other's tree, and
    // remove_all clears what an earlier run with the same id left behind. Previous has to be read
    // before the working directory changes, or TearDown could not go back.
    void SetUp() override {
        Previous = fs::current_path();
        Root = fs::path(::testing::TempDir()) /
               ("media_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Root);
        fs::create_directories(Root);
        fs::current_path(Root);
    }
    // Leaves Root before deleting it; otherwise the process would stand in a directory that no
    // longer exists, and the next SetUp could not read its current path.
    void TearDown() override {
        fs::current_path(Previous);
        fs::remove_all(Root);
    }
    static void Touch(const fs::path& path) {
        // A bare name such as tune.mid has no parent, so there is no directory to create.
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    fs::path Previous;
    fs::path Root;
};

TEST_F(MediaPathTest, FindsTheExactPath) {
    Touch("MYGAME/sounds/hit.wav");
    MediaPath p = ResolveMediaPath("MYGAME", "sounds/hit.wav");
    ASSERT_TRUE(p.Ok) << p.Error;
    EXPECT_EQ(p.Path, "MYGAME/sounds/hit.wav");
    EXPECT_TRUE(fs::is_regular_file(p.Path));
}

TEST_F(MediaPathTest, MatchesEachComponentIgnoringCase) {
    Touch("MyGame/Sounds/Hit.WAV");
    struct {
        const char* Dir;
        const char* File;
    } cases[] = {
        {"MYGAME", "SOUNDS\\HIT.WAV"}, {"mygame", "sounds/hit.wav"}, {"MyGame", "Sounds/Hit.WAV"}};
    for (const auto& c : cases) {
        MediaPath p = ResolveMediaPath(c.Dir, c.File);
        ASSERT_TRUE(p.Ok) << p.Error;
        EXPECT_EQ(p.Path, "MyGame/Sounds/Hit.WAV") << c.Dir << " " << c.File;
    }
}

TEST_F(MediaPathTest, BackslashesAreSeparators) {
    Touch("games/first/tile.bmp");
    MediaPath p = ResolveMediaPath("games\\first", "tile.bmp");
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(p.Path, "games/first/tile.bmp");
}

TEST_F(MediaPathTest, EmptyMediaDirectoryIsTheWorkingDirectory) {
    Touch("tune.mid");
    MediaPath p = ResolveMediaPath("", "TUNE.MID");
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(p.Path, "tune.mid");
}

TEST_F(MediaPathTest, RefusesEscapesFromTheMediaDirectory) {
    // The target exists, and a path that is merely missing still resolves with Ok, so the refusals
    // below come from the form of the names. In a/../../secret.txt the first .. cancels a and the
    // second climbs out of GAME.
    Touch("secret.txt");
    struct {
        const char* Dir;
        const char* File;
    } cases[] = {
        {"GAME", "../secret.txt"},  {"GAME", "..\\secret.txt"}, {"GAME", "a/../../secret.txt"},
        {"..", "secret.txt"},       {"GAME", "/etc/passwd"},    {"/tmp", "x.wav"},
        {"\\\\server\\share", "x"}, {"C:\\games", "x.wav"},     {"GAME", "C:x.wav"}};
    for (const auto& c : cases) {
        MediaPath p = ResolveMediaPath(c.Dir, c.File);
        EXPECT_FALSE(p.Ok) << c.Dir << " " << c.File;
        EXPECT_FALSE(p.Error.empty());
    }
}

TEST_F(MediaPathTest, PathsLongerThan255CharactersFail) {
    // The limit applies to the joined path, separator included. None of these names exist on disk,
    // so length alone decides the outcome.
    std::string dir(100, 'd');
    EXPECT_TRUE(ResolveMediaPath(dir, std::string(154, 'f')).Ok);   // 100 + 1 + 154 = 255
    EXPECT_FALSE(ResolveMediaPath(dir, std::string(155, 'f')).Ok);  // 256
}

TEST_F(MediaPathTest, MissingFilesResolveToAPathThatDoesNotExist) {
    fs::create_directories("GAME");
    MediaPath p = ResolveMediaPath("GAME", "none.wav");
    ASSERT_TRUE(p.Ok);
    EXPECT_FALSE(fs::exists(p.Path));
}

// A resolver kept for many files answers each exactly as the one-shot rule,
// whether its listings are new or kept from earlier files.
TEST_F(MediaPathTest, ResolverAgreesWithTheOneShotRule) {
    // Byte order puts capitals before small letters, so TWIN.bmp sorts before Twin.bmp and
    // twin.BMP, and CASE before Case. The ambiguous lookups below depend on that order.
    for (const char* file :
         {"MyGame/Sounds/Hit.WAV", "MyGame/Music/Deep/Low.wav", "MyGame/Twin.bmp",
          "MyGame/TWIN.bmp", "MyGame/twin.BMP", "MyGame/exact.wav", "CASE/a.wav", "Case/b.wav",
          "Top.mid", "secret.txt"})
        Touch(file);
    struct Case {
        std::string Dir;
        std::string File;
        std::string Expected;  // the path found; empty when refused
    };
    // A component that matches nothing is kept as given, and so is what follows it: mygame with
    // nowhere/none.wav gets just MyGame corrected. A lone . adds nothing to the result, while an
    // empty file name leaves the trailing separator.
    const Case cases[] = {
        {"MYGAME", "SOUNDS\\HIT.WAV", "MyGame/Sounds/Hit.WAV"},
        {"mygame", "sounds/hit.wav", "MyGame/Sounds/Hit.WAV"},
        {"MyGame", "Sounds/Hit.WAV", "MyGame/Sounds/Hit.WAV"},
        {"mygame\\music", "deep\\LOW.WAV", "MyGame/Music/Deep/Low.wav"},
        {"mygame", "twin.bmp", "MyGame/TWIN.bmp"},  // the least of three case variants
        {"MyGame", "twin.BMP", "MyGame/twin.BMP"},  // exact name first
        {"MYGAME", "EXACT.WAV", "MyGame/exact.wav"},
        {"mygame", "none.wav", "MyGame/none.wav"},
        {"mygame", "nowhere/none.wav", "MyGame/nowhere/none.wav"},
        {"Nowhere", "x.wav", "Nowhere/x.wav"},
        {"case", "a.wav", "CASE/a.wav"},  // "CASE" is the least directory...
        {"case", "b.wav", "CASE/b.wav"},  // ...even where the file lies in "Case"
        {"", "TOP.MID", "Top.mid"},
        {".", "top.mid", "Top.mid"},
        {"MyGame", "", "MyGame/"},
        {"mygame", "sounds/", "MyGame/Sounds/"},
        {"MyGame", "../secret.txt", ""},
        {"..", "secret.txt", ""},
        {"/tmp", "x.wav", ""},
        {"C:\\games", "x.wav", ""},
        {"MyGame", std::string(300, 'a'), ""},
    };
    // One resolver serves both passes, so the second is answered with listings already held; a
    // listing applied to the wrong directory would show up as a difference from the one-shot
    // result.
    MediaPathResolver resolver;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ": " + c.Dir + " | " + c.File);
            const MediaPath oneShot = ResolveMediaPath(c.Dir, c.File);
            const MediaPath kept = resolver.Resolve(c.Dir, c.File);
            EXPECT_EQ(oneShot.Ok, !c.Expected.empty());
            EXPECT_EQ(oneShot.Path, c.Expected.empty() ? std::string() : c.Expected);
            EXPECT_EQ(kept.Ok, oneShot.Ok);
            EXPECT_EQ(kept.Path, oneShot.Path);
            EXPECT_EQ(kept.Error, oneShot.Error);
        }
    }
}

// The point of a resolver: however many files, each directory is listed at
// most once, and names that exist as given need no listing at all.
TEST_F(MediaPathTest, ResolverListsEachDirectoryOnce) {
    for (int i = 0; i < 50; ++i) Touch("Game/Sound" + std::to_string(i) + ".WAV");
    MediaPathResolver resolver;
    EXPECT_EQ(resolver.Resolve("Game", "Sound7.WAV").Path, "Game/Sound7.WAV");
    EXPECT_EQ(resolver.DirectoriesListed(), 0u);
    // Two passes make 100 lookups. The working directory is listed to turn game into Game, and
    // Game to find the sound; the count of 2 must hold after the second pass too.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 50; ++i) {
            const std::string name = "sound" + std::to_string(i) + ".wav";
            const MediaPath p = resolver.Resolve("game", name);
            ASSERT_TRUE(p.Ok) << p.Error;
            EXPECT_EQ(p.Path, "Game/Sound" + std::to_string(i) + ".WAV");
        }
        EXPECT_EQ(resolver.DirectoriesListed(), 2u) << "the working directory and Game, once each";
    }
    // A name that is not there and a new spelling of the directory are both settled from the
    // listings already held.
    resolver.Resolve("game", "missing.wav");
    resolver.Resolve("GAME", "Sound1.wav");
    EXPECT_EQ(resolver.DirectoriesListed(), 2u);
}

// A loader that records the paths it is asked for and loads any regular file.
class RecordingLoader : public MediaLoader {
public:
    struct Loaded : LoadedMedia {
        std::string Path;
    };
    std::unique_ptr<LoadedMedia> Load(const std::string& path) const {
        // Recorded before the file is checked, so Paths also shows the requests that failed.
        Paths.push_back(path);
        // A directory is not a regular file, so a path such as GAME/ gives null.
        if (!fs::is_regular_file(path)) return nullptr;
        auto media = std::make_unique<Loaded>();
        media->Path = path;
        return media;
    }
    std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const override {
        return Load(path);
    }
    std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const override {
        return Load(path);
    }
    std::unique_ptr<LoadedMedia> LoadImage(const std::string& path,
                                           ImageFileKind kind) const override {
        Kinds.push_back(kind);
        return Load(path);
    }
    // The load methods are const, so the records they keep have to be mutable.
    mutable std::vector<std::string> Paths;
    mutable std::vector<ImageFileKind> Kinds;
};

TEST_F(MediaPathTest, LoadMediaLoadsThroughThePathRule) {
    Touch("Game/Hit.wav");
    RecordingLoader loader;
    WavResource wav;
    wav.FileName = "HIT.WAV";
    ASSERT_TRUE(wav.LoadMedia(loader, "GAME"));
    ASSERT_NE(wav.Media(), nullptr);
    // The cast is valid because this loader creates no media type but Loaded.
    EXPECT_EQ(static_cast<RecordingLoader::Loaded*>(wav.Media())->Path, "Game/Hit.wav");
}

TEST_F(MediaPathTest, LoadMediaReleasesWhatWasLoadedBefore) {
    Touch("GAME/a.mid");
    RecordingLoader loader;
    MidiResource midi;
    midi.FileName = "a.mid";
    ASSERT_TRUE(midi.LoadMedia(loader, "GAME"));
    ASSERT_NE(midi.Media(), nullptr);
    // The failed load must also drop a.mid, so that the resource does not go on holding media that
    // its file name no longer describes.
    midi.FileName = "gone.mid";
    EXPECT_FALSE(midi.LoadMedia(loader, "GAME"));
    EXPECT_EQ(midi.Media(), nullptr);
    midi.FileName.reset();
    EXPECT_TRUE(midi.LoadMedia(loader, "GAME")) << "no file name: nothing to load";
    EXPECT_EQ(midi.Media(), nullptr);
}

// A wav resource saved without a file name reads back with an empty one; its
// path is the media directory followed by a separator, which loads nothing.
TEST_F(MediaPathTest, EmptyFileNameFailsToLoad) {
    fs::create_directories("GAME");
    RecordingLoader loader;
    WavResource wav;
    wav.FileName = "";
    EXPECT_FALSE(wav.LoadMedia(loader, "GAME"));
    EXPECT_EQ(wav.Media(), nullptr);
    // The rule accepted the empty name and the loader was asked once, so the failure came from the
    // loader.
    ASSERT_EQ(loader.Paths.size(), 1u);
    EXPECT_EQ(loader.Paths[0], "GAME/");
}

TEST_F(MediaPathTest, RefusedNamesAreFailedLoadsWithoutTouchingTheLoader) {
    Touch("outside.bmp");
    RecordingLoader loader;
    ImageResource image;
    image.FileName = "..\\outside.bmp";
    EXPECT_FALSE(image.LoadMedia(loader, "GAME"));
    image.FileName = "outside.bmp";
    EXPECT_FALSE(image.LoadMedia(loader, std::string(300, 'g')));
    EXPECT_TRUE(loader.Paths.empty());
    image.ImageKind = ImageResource::kJpeg;
    // The same file name loads from the working directory, so the refusals above were not caused
    // by a missing file. The kind comes from ImageKind, not from the bmp extension, and one
    // recorded kind confirms that the refused attempts never reached LoadImage.
    EXPECT_TRUE(image.LoadMedia(loader, ""));
    ASSERT_EQ(loader.Kinds.size(), 1u);
    EXPECT_EQ(loader.Kinds[0], ImageFileKind::Jpeg);
}

}  // namespace
}  // namespace tarn
