#include "database/media/media_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/media_resource.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Runs each test inside a fresh working directory, as the editor runs beside
// its media directories.
class MediaPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Previous = fs::current_path();
    Root = fs::path(::testing::TempDir()) /
           ("media_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Root);
    fs::create_directories(Root);
    fs::current_path(Root);
  }
  void TearDown() override {
    fs::current_path(Previous);
    fs::remove_all(Root);
  }
  static void Touch(const fs::path& path) {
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
  } cases[] = {{"MYGAME", "SOUNDS\\HIT.WAV"}, {"mygame", "sounds/hit.wav"}, {"MyGame", "Sounds/Hit.WAV"}};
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
  Touch("secret.txt");
  struct {
    const char* Dir;
    const char* File;
  } cases[] = {{"GAME", "../secret.txt"},   {"GAME", "..\\secret.txt"}, {"GAME", "a/../../secret.txt"},
               {"..", "secret.txt"},        {"GAME", "/etc/passwd"},    {"/tmp", "x.wav"},
               {"\\\\server\\share", "x"}, {"C:\\games", "x.wav"},     {"GAME", "C:x.wav"}};
  for (const auto& c : cases) {
    MediaPath p = ResolveMediaPath(c.Dir, c.File);
    EXPECT_FALSE(p.Ok) << c.Dir << " " << c.File;
    EXPECT_FALSE(p.Error.empty());
  }
}

TEST_F(MediaPathTest, PathsLongerThan255CharactersFail) {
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

// A loader that records the paths it is asked for and loads any regular file.
class RecordingLoader : public MediaLoader {
 public:
  struct Loaded : LoadedMedia {
    std::string Path;
  };
  std::unique_ptr<LoadedMedia> Load(const std::string& path) const {
    Paths.push_back(path);
    if (!fs::is_regular_file(path)) return nullptr;
    auto media = std::make_unique<Loaded>();
    media->Path = path;
    return media;
  }
  std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const override { return Load(path); }
  std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const override { return Load(path); }
  std::unique_ptr<LoadedMedia> LoadImage(const std::string& path, ImageFileKind kind) const override {
    Kinds.push_back(kind);
    return Load(path);
  }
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
  EXPECT_EQ(static_cast<RecordingLoader::Loaded*>(wav.Media())->Path, "Game/Hit.wav");
}

TEST_F(MediaPathTest, LoadMediaReleasesWhatWasLoadedBefore) {
  Touch("GAME/a.mid");
  RecordingLoader loader;
  MidiResource midi;
  midi.FileName = "a.mid";
  ASSERT_TRUE(midi.LoadMedia(loader, "GAME"));
  ASSERT_NE(midi.Media(), nullptr);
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
  EXPECT_TRUE(image.LoadMedia(loader, ""));
  ASSERT_EQ(loader.Kinds.size(), 1u);
  EXPECT_EQ(loader.Kinds[0], ImageFileKind::Jpeg);
}

}  // namespace
}  // namespace tarn
