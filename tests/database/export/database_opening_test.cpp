/*
 * Checks how the media of a database are loaded from disk when file names differ in case from
 * those in the records. Each test fills a temporary directory, makes it the working directory,
 * adds matching records and runs LoadDatabaseMedia with a loader that only notes paths and a
 * dialogue that only notes lines. The results are then read from three places: the paths the
 * loader was given, the errors in the dialogue and the media attached to the records. One test
 * passes its own resolver to count directory listings, the other leaves it out.
 */
#include "database/export/database_opening.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "database/game_database.h"
#include "database/media/media_path.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "export_fakes.h"
#include "test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loads a media file when it exists; records the paths it was given.
class ExistingFileLoader : public MediaLoader {
public:
    std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const override {
        return Load(path);
    }
    std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const override {
        return Load(path);
    }
    std::unique_ptr<LoadedMedia> LoadImage(const std::string& path, ImageFileKind) const override {
        return Load(path);
    }
    // Mutable because the load methods of the interface are const, yet each call has to be noted.
    mutable std::vector<std::string> Paths;

private:
    std::unique_ptr<LoadedMedia> Load(const std::string& path) const {
        // Noted before the file is looked for, so paths of missing files are in the list too.
        Paths.push_back(path);
        if (!fs::is_regular_file(path)) return nullptr;
        return std::make_unique<OpaqueMedia>();
    }
};

// The returned reference stays valid after the move, since only ownership of the object passes on,
// for as long as the database keeps the resource. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
template <typename T>
T& AddMedia(GameDatabase& database, const std::string& name, const std::string& fileName) {
    auto resource = std::make_unique<T>();
    T& ref = *resource;
    resource->SetResourceName(name);
    resource->FileName = fileName;
    EXPECT_TRUE(database.Add(std::move(resource)));
    return ref;
}

// A database whose many media files are named in another case than on disk:
// the walk lists the working directory (for the media directory) and the
// media directory once each, not once per file.
TEST(DatabaseMediaWalk, ListsEachDirectoryOnceForManyMixedCaseFiles) {
    TempDir dir;
    // Declared after dir so that it is destroyed first and the process has left the directory
    // before that is removed.
    WorkingDirectory cwd(dir.Path());
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    dynamic_cast<OptionsResource&>(*database.Find(GameDatabase::kOptionsName)).GameId = "QUEST";
    fs::create_directories(dir / "Quest" / "pics");
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) {
        const std::string n = std::to_string(i);
        WriteFile(dir / "Quest" / ("Sound" + n + ".Wav"), Bytes{1});
        AddMedia<WavResource>(database, "S" + n, "SOUND" + n + ".WAV");
    }
    WriteFile(dir / "Quest" / "Tune.mid", Bytes{1});
    WriteFile(dir / "Quest" / "pics" / "Logo.BMP", Bytes{1});
    AddMedia<MidiResource>(database, "TUNE", "tune.MID");
    AddMedia<ImageResource>(database, "LOGO", "PICS\\LOGO.BMP");

    ExistingFileLoader loader;
    RecordingDialogue dialogue;
    MediaPathResolver resolver;
    LoadDatabaseMedia(database, loader, dialogue, resolver);

    EXPECT_THAT(dialogue.Errors, IsEmpty());
    EXPECT_EQ(resolver.DirectoriesListed(), 3u);  // ".", "Quest", "Quest/pics"
    ASSERT_EQ(loader.Paths.size(), kFiles + 2u);
    EXPECT_EQ(loader.Paths.front(), "Quest/Sound0.Wav");
    // The 40 sounds take indexes 0 to 39, so this is the first path after them: files are loaded
    // in the order their records were added.
    EXPECT_EQ(loader.Paths[kFiles], "Quest/Tune.mid");
    EXPECT_EQ(loader.Paths.back(), "Quest/pics/Logo.BMP");
    for (const auto& resource : database.Resources()) {
        auto* media = dynamic_cast<MediaResource*>(resource.get());
        if (media == nullptr) continue;
        EXPECT_NE(media->Media(), nullptr) << media->ResourceName();
    }
}

// The one-shot form gives the same results and warnings as the resolver's.
TEST(DatabaseMediaWalk, WithoutAResolverLoadsTheSameAndWarnsOfMissingFiles) {
    TempDir dir;
    WorkingDirectory cwd(dir.Path());
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    dynamic_cast<OptionsResource&>(*database.Find(GameDatabase::kOptionsName)).GameId = "QUEST";
    fs::create_directories(dir / "quest");
    WriteFile(dir / "quest" / "hit.wav", Bytes{1});
    AddMedia<WavResource>(database, "HIT", "HIT.WAV");
    AddMedia<WavResource>(database, "GONE", "GONE.WAV");

    ExistingFileLoader loader;
    RecordingDialogue dialogue;
    LoadDatabaseMedia(database, loader, dialogue);
    // For the missing file the directory still takes its spelling from disk, while the file name
    // stays as recorded. The warning shows both parts as the database spells them.
    EXPECT_THAT(loader.Paths, ElementsAre("quest/hit.wav", "quest/GONE.WAV"));
    EXPECT_THAT(dialogue.Errors,
                ElementsAre("GONE: Warning: Unable to load wav file \"QUEST\\GONE.WAV\""));
    EXPECT_NE(dynamic_cast<MediaResource&>(*database.Find("HIT")).Media(), nullptr);
}

}  // namespace
}  // namespace tarn::test
