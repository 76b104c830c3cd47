/*
 * Runs the export of a game database from the first question to the last written file and checks
 * what each stage leaves behind. A fixture gives each test a new database in its own working
 * directory, a fake picture and a dialogue that records events, so the order of steps can be read
 * from the event list. The stages build on each other: question, check, indexes, second check,
 * tile colours, then client file, server file, database and update list. Further tests cover how a
 * file is measured for that update list and how indexes are handed out near the top of their
 * range.
 */
#include "database/export/export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "database/bytes/byte_buffer.h"
#include "database/export/file_measure.h"
#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "export_fakes.h"
#include "test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared in full with the recorded event, so a change to the wording or to the double space
// before "Continue" must be made here as well.
constexpr const char* kQuestion =
    "Exporting the client/server data files will cause all resources to become active "
    "resources.  Continue?";

// Returns a reference to the resource after the database has taken ownership. The reference is
// taken before the move and stays good because moving a unique_ptr does not move the object it
// points to. EXPECT is used since gtest's ASSERT macros need a function returning void.
template <typename T>
T& AddResource(GameDatabase& database, const std::string& name) {
    auto resource = std::make_unique<T>();
    T& ref = *resource;
    resource->SetResourceName(name);
    EXPECT_TRUE(database.Add(std::move(resource)));
    return ref;
}

// Repeatable file content: byte i is seed + 7 * i, cut to eight bits. With seed 1 the bytes run 1,
// 8, 15 and so on, and byte 37 is 260 - 256 = 4. Calling it again with the same arguments gives
// the expected bytes, so tests need not keep a copy.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// A new database in a fresh working directory, with a media directory "game"
// holding the tile image file; the picture itself is the fake one.
class ExportTest : public ::testing::Test {
protected:
    // Enters the temporary directory before anything else, because the database path and the paths
    // the export builds are relative. A failed ASSERT here keeps the test body from running, so
    // tests may use options_ without a null check.
    void SetUp() override {
        cwd_.emplace(dir_.Path());
        ASSERT_TRUE(NewDatabase(database_));
        options_ = dynamic_cast<OptionsResource*>(database_.Find("GAME_OPTIONS"));
        ASSERT_NE(options_, nullptr);
        database_.Path = "game.db";
    }

    // Adds the tile image resource with a loaded picture of the given size.
    FakePicture& GiveTileImage(int width, int height, const std::string& gameId = "game") {
        // The resource is named "Tiles.BMP" while the file on disk is "tiles.bmp", so an export
        // succeeds only if it lower-cases media names before opening them.
        options_->GameId = gameId;
        options_->TileImage = "TILES";
        fs::create_directories(dir_ / gameId);
        WriteFile(dir_ / gameId / "tiles.bmp", Pattern(300, 1));
        ImageResource& image = AddResource<ImageResource>(database_, "TILES");
        image.FileName = "Tiles.BMP";
        // The reference is taken before ownership passes to the image. It may be used until the
        // image's media is replaced or released.
        auto picture = std::make_unique<FakePicture>(width, height);
        FakePicture& ref = *picture;
        image.SetMedia(std::move(picture));
        return ref;
    }

    // ElementsAre compares in order, so expected lists must follow byte order: capitals come
    // before small letters, and "game.svr" comes before "game/game.cnt" because '.' is less than
    // '/'.
    std::vector<std::string> Files() const { return FilesBelow(dir_.Path()); }

    // Members are destroyed in reverse order, so the working directory guard declared next goes
    // before the directory it points into. Keep dir_ first.
    TempDir dir_;
    std::optional<WorkingDirectory> cwd_;
    GameDatabase database_;
    // Not owned: points at the GAME_OPTIONS resource inside database_.
    OptionsResource* options_ = nullptr;
    RecordingDialogue dialogue_;
};

// The event list must hold the question and nothing else, which shows that no check, progress
// display or index comes before the answer.
TEST_F(ExportTest, NoToTheQuestionChangesNothing) {
    GiveTileImage(150, 100);
    dialogue_.Answer = false;
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_THAT(dialogue_.Events, ElementsAre(std::string("ask: ") + kQuestion));
    for (const auto& resource : database_.Resources()) EXPECT_FALSE(resource->IsActive());
    EXPECT_THAT(Files(), ElementsAre("game/tiles.bmp"));
}

// A class resource with nothing set fails the check; the layout test further down has to give its
// HERO sprites to get through. The counter staying at 0 shows the check runs ahead of index
// assignment.
TEST_F(ExportTest, CheckErrorsStopBeforeIndexesAreGiven) {
    GiveTileImage(150, 100);
    AddResource<ClassResource>(database_, "HERO");
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Messages, std::vector<std::string>{"One or more errors were found."});
    EXPECT_EQ(database_.IndexCounter, 0);
    for (const auto& resource : database_.Resources()) EXPECT_FALSE(resource->IsActive());
    EXPECT_THAT(Files(), ElementsAre("game/tiles.bmp"));
}

// A missing tile image is not a check error; it is found after indexes are given. Starting from
// 41, the scripts get 41, the options 42, and the counter is left at the next value, 43.
TEST_F(ExportTest, NewDatabaseWithoutTileImageStopsAfterGivingBothIndexes) {
    database_.IndexCounter = 41;
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(database_.Find("GAME_SCRIPTS")->Index, 41);
    EXPECT_EQ(database_.Find("GAME_OPTIONS")->Index, 42);
    EXPECT_EQ(database_.IndexCounter, 43);
    // Guards the size() - 2 below, which would wrap around on a shorter list. The progress display
    // must be hidden before the error message is shown.
    ASSERT_GE(dialogue_.Events.size(), 2u);
    EXPECT_EQ(dialogue_.Events[dialogue_.Events.size() - 2], "hide");
    EXPECT_EQ(dialogue_.Events.back(), "message: Error: Tile image is not loaded!");
    EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(ExportTest, TileImageThatIsNotAnImageOrNotLoadedIsRefused) {
    GiveTileImage(150, 100);
    auto* image = dynamic_cast<ImageResource*>(database_.Find("TILES"));
    // Media is present here but is not a picture, so a test for non-null media alone would not be
    // enough.
    image->SetMedia(std::make_unique<OpaqueMedia>());
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Messages.back(), "Error: Tile image is not loaded!");

    image->ReleaseMedia();
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Messages.back(), "Error: Tile image is not loaded!");

    // This case stops at an earlier stage than the two above: naming a resource of the wrong kind
    // fails the check, so the last message is the check's summary and not the one about loading.
    AddResource<WavResource>(database_, "BEEP");
    options_->TileImage = "BEEP";  // a wav is no tile image (and the check says so)
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Messages.back(), "One or more errors were found.");
}

TEST_F(ExportTest, EmptyPathIsAskedForAndUpperCased) {
    GiveTileImage(150, 50);
    database_.Path.clear();
    // No value stands for a cancelled prompt. The export then ends before indexes are given and
    // leaves the path empty, so the next attempt asks again.
    dialogue_.LineAnswer = std::nullopt;
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_THAT(dialogue_.Events, Contains("line: Please enter a filename:"));
    EXPECT_TRUE(database_.Path.empty());
    for (const auto& resource : database_.Resources()) EXPECT_FALSE(resource->IsActive());

    // No file of that name exists in any case, so the upper-cased name becomes both the stored
    // path and the name of the new file.
    dialogue_.LineAnswer = "saved.db";
    EXPECT_TRUE(Export(database_, dialogue_));
    EXPECT_EQ(database_.Path, "SAVED.DB");
    EXPECT_TRUE(fs::exists(dir_ / "SAVED.DB"));
    EXPECT_EQ(dialogue_.Messages.back(), "Export of game database \"SAVED.DB\" successfull!");
}

// 150 by 500 pixels hold 3 columns and 10 rows of 50-pixel squares, so 30 entries are computed.
// Entry 0 belongs to no square and keeps its values, which makes 31. The table starts with 2
// entries, so the export has to grow it.
TEST_F(ExportTest, TallTileImageGivesOneEntryPerSquareRowByRow) {
    FakePicture& picture = GiveTileImage(150, 500);
    ASSERT_TRUE(options_->ResizeTileTable(2));
    AddResource<WavResource>(database_, "STEP").FileName = "step.wav";
    // The file must exist, since a wav that cannot be measured would make the whole export return
    // false.
    WriteFile(dir_ / "game" / "step.wav", {1});
    options_->TileTable[0] = {9, 8, 7, "STEP", 0xFFFF};
    options_->TileTable[1].Wav = "";
    // A stale colour that the export has to overwrite; entry 1 is the first one computed from the
    // picture.
    options_->TileTable[1].Red = 99;
    EXPECT_TRUE(Export(database_, dialogue_));

    ASSERT_EQ(options_->TileCount(), 31);
    EXPECT_EQ(options_->TileTable[0].Red, 9);
    EXPECT_EQ(options_->TileTable[0].Wav, "STEP");
    ASSERT_EQ(picture.Calls.size(), 30u);
    // Entry i covers square i - 1, counted left to right and then down. Entry 5 is square 4: x =
    // (4 % 3) * 50 = 50 and y = (4 / 3) * 50 = 50. The fake's colour encodes the position, so
    // entry 5 must read red 2, green 2, blue 200; a swap of rows and columns would show up at
    // entry 2.
    for (int i = 1; i <= 30; ++i) {
        const int x = ((i - 1) % 3) * 50;
        const int y = ((i - 1) / 3) * 50;
        const FakePicture::Call& call = picture.Calls[i - 1];
        EXPECT_EQ(call.X, x) << i;
        EXPECT_EQ(call.Y, y) << i;
        EXPECT_EQ(call.Width, 50);
        EXPECT_EQ(call.Height, 50);
        EXPECT_EQ(options_->TileTable[i].Red, x / 50 + 1) << i;
        EXPECT_EQ(options_->TileTable[i].Green, y / 50 + 1) << i;
        EXPECT_EQ(options_->TileTable[i].Blue, 200) << i;
    }
}

// Colours are computed after indexes are given and before the first file is written. A failure
// here therefore leaves TILES active in memory while the disk holds just the picture file from the
// setup.
TEST_F(ExportTest, ColourFailureStopsWithIndexesGivenAndNothingWritten) {
    FakePicture& picture = GiveTileImage(150, 100);
    picture.Fails = true;
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Events.back(), "message: Error tile calculating color values!");
    EXPECT_EQ(dialogue_.Events[dialogue_.Events.size() - 2], "hide");
    EXPECT_TRUE(database_.Find("TILES")->IsActive());
    EXPECT_THAT(Files(), ElementsAre("game/tiles.bmp"));
}

TEST_F(ExportTest, MixedCaseGameIdLowersClientAndServerNamesOnly) {
    GiveTileImage(150, 50, "MyGame");
    EXPECT_TRUE(Export(database_, dialogue_)) << testing::PrintToString(dialogue_.Events);
    // The media directory "MyGame" is found for the lower-case "mygame" path,
    // as the media loader finds it.
    EXPECT_THAT(Files(), ElementsAre("MyGame/mygame.cnt", "MyGame/tiles.bmp", "MyGame/update.dat",
                                     "game.db", "mygame.svr"));
    const Bytes update = ReadFile(dir_ / "MyGame" / "update.dat");
    ByteBuilder start;
    // The list opens with server address, game ID, game name and client file name. The game ID
    // keeps its capitals although the file names built from it are lower-cased.
    start.Str("").Str("MyGame").Str("").Str("mygame.cnt");
    // Keeps the range built from update.begin() below from running past the end of a short file.
    ASSERT_GE(update.size(), start.Get().size());
    EXPECT_EQ(Bytes(update.begin(), update.begin() + start.Get().size()), start.Get());
}

// Resources that already have an index keep it, so the counter stands still and the four files
// come out byte for byte the same. Anything that varies between runs, such as a time stamp in a
// file, would break this.
TEST_F(ExportTest, SecondExportGivesNoNewIndexesAndIdenticalFiles) {
    GiveTileImage(150, 100);
    AddResource<ObjectResource>(database_, "SWORD").Name = "Sword";
    ASSERT_TRUE(Export(database_, dialogue_));
    const std::uint16_t counter = database_.IndexCounter;
    const Bytes client = ReadFile(dir_ / "game" / "game.cnt");
    const Bytes server = ReadFile(dir_ / "game.svr");
    const Bytes saved = ReadFile(dir_ / "game.db");
    const Bytes update = ReadFile(dir_ / "game" / "update.dat");

    ASSERT_TRUE(Export(database_, dialogue_));
    EXPECT_EQ(database_.IndexCounter, counter);
    EXPECT_EQ(ReadFile(dir_ / "game" / "game.cnt"), client);
    EXPECT_EQ(ReadFile(dir_ / "game.svr"), server);
    EXPECT_EQ(ReadFile(dir_ / "game.db"), saved);
    EXPECT_EQ(ReadFile(dir_ / "game" / "update.dat"), update);
}

// A build that succeeds once and fails every time after, as one that met
// another build's files in the working directory would.
class FailingAfterFirstBuild : public FakeScriptBuilder {
public:
    bool Build(ScriptsResource& scripts, const GameDatabase& database,
               const ProgressCallback& progress, const ErrorCallback& error,
               const std::filesystem::path& temporaryDirectory) override {
        // Builds still holds the number of earlier calls at this point, so 1 means the second
        // build. The problem is set before the base class runs, so that this build already reports
        // it.
        if (Builds == 1) Problems = {"Unable to read \"temp.bin\"!"};
        return FakeScriptBuilder::Build(scripts, database, progress, error, temporaryDirectory);
    }
};

// Scripts are built twice in one export, once in the check before indexes are given and once in a
// check after. The second must also pass before tile colours start, which is why the colour
// progress event has to be absent.
TEST_F(ExportTest, SecondCheckErrorsStopBeforeAnythingIsWritten) {
    GiveTileImage(150, 100);
    FailingAfterFirstBuild builder;
    database_.SetScriptBuilder(&builder);
    dynamic_cast<ScriptsResource*>(database_.Find("GAME_SCRIPTS"))->SourceText = "";
    // Stand for the output of an earlier export. Their exact bytes are compared afterwards, so
    // even a rewrite of the same length would be noticed.
    WriteFile(dir_ / "game.db", Pattern(20, 3));
    WriteFile(dir_ / "game.svr", Pattern(30, 4));
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(builder.Builds, 2);
    EXPECT_THAT(dialogue_.Errors, ElementsAre("GAME_SCRIPTS: Unable to read \"temp.bin\"!"));
    EXPECT_EQ(dialogue_.Events.back(), "message: One or more errors were found.");
    EXPECT_THAT(dialogue_.Events, ::testing::Not(Contains("progress: Calculating Tile Colors...")));
    // The files of an earlier export stay as they were; no new one appears.
    EXPECT_EQ(ReadFile(dir_ / "game.db"), Pattern(20, 3));
    EXPECT_EQ(ReadFile(dir_ / "game.svr"), Pattern(30, 4));
    EXPECT_THAT(Files(), ElementsAre("game.db", "game.svr", "game/tiles.bmp"));
}

// Each target is replaced where its link ends, not at the link itself. Renaming a new file over
// the link would turn it into a regular file and leave the shared copy stale.
TEST_F(ExportTest, FilesKeptAsSymbolicLinksAreWrittenThroughTheirLinks) {
    GiveTileImage(150, 100);
    fs::create_directories(dir_ / "shared");
    WriteFile(dir_ / "shared" / "game.db", Pattern(10, 1));
    WriteFile(dir_ / "shared" / "game.svr", Pattern(10, 2));
    fs::create_symlink("shared/game.db", dir_ / "game.db");
    fs::create_symlink("shared/game.svr", dir_ / "game.svr.link");
    fs::create_symlink("game.svr.link", dir_ / "game.svr");                // through two links
    // A relative target is resolved from the directory that holds the link, hence the "../". The
    // link dangles until the export creates the file behind it.
    fs::create_symlink("../shared/game.cnt", dir_ / "game" / "game.cnt");  // not there yet
    ASSERT_TRUE(Export(database_, dialogue_)) << ::testing::PrintToString(dialogue_.Events);
    for (const char* link : {"game.db", "game.svr", "game/game.cnt"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / link))) << link;
    // Loaded by the target's own path, which shows that the new content reached the shared
    // directory and not some file beside the link.
    GameDatabase saved;
    ASSERT_TRUE(saved.Load((dir_ / "shared" / "game.db").string()));
    EXPECT_EQ(saved.Count(), database_.Count());
    EXPECT_EQ(ReadFile(dir_ / "shared" / "game.svr"), ReadFile(dir_ / "game.svr"));
    // The old content was exactly 10 bytes, so a greater size proves it was replaced.
    EXPECT_GT(ReadFile(dir_ / "shared" / "game.svr").size(), 10u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "shared" / "game.cnt")));
}

TEST_F(ExportTest, SavesToTheFileTheDatabaseWasOpenedFromWhateverItsCase) {
    GiveTileImage(150, 100);
    // Opened from "quest.dat": Path keeps the upper-cased name typed.
    ASSERT_TRUE(database_.Save("quest.dat"));
    database_.Path = "QUEST.DAT";
    ASSERT_TRUE(Export(database_, dialogue_)) << testing::PrintToString(dialogue_.Events);
    // An export that took Path literally would leave a second file, "QUEST.DAT", in this list. The
    // existing "quest.dat" has to be matched without regard to case and overwritten.
    EXPECT_THAT(Files(), ElementsAre("game.svr", "game/game.cnt", "game/tiles.bmp",
                                     "game/update.dat", "quest.dat"));
    GameDatabase saved;
    ASSERT_TRUE(saved.Load("quest.dat"));
    EXPECT_EQ(saved.IndexCounter, database_.IndexCounter);
    for (const char* name : {"GAME_SCRIPTS", "GAME_OPTIONS", "TILES"}) {
        ASSERT_NE(saved.Find(name), nullptr) << name;
        EXPECT_TRUE(saved.Find(name)->IsActive()) << name;
        EXPECT_EQ(saved.Find(name)->Index, database_.Find(name)->Index) << name;
    }
}

// Record framing of the client and server files.
void AppendRecord(ByteBuilder& out, const Resource& resource, Form form) {
    // An empty payload means the resource has no part in this form. It is then left out
    // altogether, without even a header.
    const Bytes payload = Serialized(resource, form);
    if (payload.empty()) return;
    // The header takes 7 bytes: index in 2, type in 1, payload length in 4. The loops that walk
    // the files below rely on these offsets.
    out.U16(resource.Index)
        .U8(static_cast<std::uint8_t>(resource.GetType()))
        .U32(static_cast<std::uint32_t>(payload.size()))
        .Raw(payload);
}

// Expected files are put together from the resources after the export has run, because the records
// contain indexes that are unknown before it.
TEST_F(ExportTest, FilesOfADatabaseHoldingEveryKindFollowTheirLayout) {
    database_.Reserved = 0xA1B2C3D4;
    // Indexes follow database order from here: scripts 100, options 101, tile image 102, map 103,
    // up to 110 for the last of the eleven resources. The counter ends at 111.
    database_.IndexCounter = 100;
    FakeScriptBuilder builder;
    builder.Functions = {{"ONLOOK", 0, 2, 1}};
    builder.Code = {0x90, 0x90, 0xC3};
    database_.SetScriptBuilder(&builder);
    dynamic_cast<ScriptsResource*>(database_.Find("GAME_SCRIPTS"))->SourceText = "x";
    GiveTileImage(150, 50);
    options_->GameName = "Tarn Quest";
    options_->ServerIp = "10.0.0.1";

    MapResource& map = AddResource<MapResource>(database_, "FIELD");
    // The map leads to itself, so its exit can be resolved only once the map has its own index;
    // both must come out as 103.
    map.UpExit = "FIELD";
    ObjectResource& object = AddResource<ObjectResource>(database_, "SWORD");
    object.LookScript = "ONLOOK";
    NpcResource& npc = AddResource<NpcResource>(database_, "GUARD");
    npc.Sprite = "TILES";
    AddResource<SkillResource>(database_, "SWIM");
    ClassResource& hero = AddResource<ClassResource>(database_, "HERO");
    hero.MaleSprite = "TILES";
    hero.FemaleSprite = "TILES";
    hero.StartingSkills.push_back({"SWIM", 0xFFFF, 3});
    WavResource& wav = AddResource<WavResource>(database_, "BEEP");
    wav.FileName = "Beep.WAV";
    MidiResource& midi = AddResource<MidiResource>(database_, "SONG");
    midi.FileName = "song.mid";
    AddResource<ShowResource>(database_, "INTRO");
    WriteFile(dir_ / "game" / "beep.wav", Pattern(1000, 3));
    // An empty media file is valid. It is listed with size 1 and sum 0xFFFFFFFF.
    WriteFile(dir_ / "game" / "song.mid", {});

    ASSERT_TRUE(Export(database_, dialogue_)) << testing::PrintToString(dialogue_.Events);
    EXPECT_EQ(dialogue_.Messages,
              std::vector<std::string>{"Export of game database \"game.db\" successfull!"});
    EXPECT_EQ(map.Index, 103);  // after the scripts, options and tile image
    EXPECT_EQ(map.UpExitIndex, 103);
    EXPECT_EQ(object.LookScriptIndex, 0);
    EXPECT_EQ(database_.IndexCounter, 111);

    // Both files open with the four bytes of Reserved, which is why the walks below start at
    // offset 4.
    ByteBuilder client;
    client.U32(0xA1B2C3D4);
    ByteBuilder server;
    server.U32(0xA1B2C3D4);
    for (const auto& resource : database_.Resources()) {
        AppendRecord(client, *resource, Form::Client);
        AppendRecord(server, *resource, Form::Server);
    }
    const Bytes clientFile = ReadFile(dir_ / "game" / "game.cnt");
    EXPECT_EQ(clientFile, client.Get());
    EXPECT_EQ(ReadFile(dir_ / "game.svr"), server.Get());
    // Which kinds each file carries, in database order.
    std::vector<int> clientTypes;
    // Steps from record to record: the type is at offset 2 and the length starts at offset 3, low
    // byte first. Three of the four length bytes are read, which is enough for payloads under 16
    // MiB. A payload of 20 bytes moves the position on by 27.
    for (std::size_t at = 4; at + 7 <= clientFile.size();) {
        clientTypes.push_back(clientFile[at + 2]);
        at += 7 + (clientFile[at + 3] | clientFile[at + 4] << 8 | clientFile[at + 5] << 16);
    }
    // Eleven resources give nine client records here and seven server records below. Type 4 is
    // found in the server file alone, types 7, 8 and 9 in the client file alone.
    EXPECT_THAT(clientTypes, ElementsAre(5, 9, 1, 2, 3, 10, 6, 7, 8));
    const Bytes serverFile = ReadFile(dir_ / "game.svr");
    std::vector<int> serverTypes;
    for (std::size_t at = 4; at + 7 <= serverFile.size();) {
        serverTypes.push_back(serverFile[at + 2]);
        at += 7 + (serverFile[at + 3] | serverFile[at + 4] << 8 | serverFile[at + 5] << 16);
    }
    EXPECT_THAT(serverTypes, ElementsAre(4, 5, 1, 2, 3, 10, 6));

    // Sums start at 0xFFFFFFFF, which is -1 modulo 2^32, so the result is the byte sum less one.
    // Bytes 2 and 3 would give 4.
    std::uint32_t clientSum = 0xFFFFFFFF;
    for (std::uint8_t b : clientFile) clientSum += b;
    std::uint32_t beepSum = 0xFFFFFFFF;
    for (std::uint8_t b : Pattern(1000, 3)) beepSum += b;
    std::uint32_t tilesSum = 0xFFFFFFFF;
    for (std::uint8_t b : Pattern(300, 1)) tilesSum += b;
    ByteBuilder update;
    // After the three header strings come entries of name, length plus one, and sum. The client
    // file is first, then the media in database order under their lower-cased names.
    update.Str("10.0.0.1").Str("game").Str("Tarn Quest");
    update.Str("game.cnt").U32(static_cast<std::uint32_t>(clientFile.size() + 1)).U32(clientSum);
    update.Str("tiles.bmp").U32(301).U32(tilesSum);
    update.Str("beep.wav").U32(1001).U32(beepSum);
    update.Str("song.mid").U32(1).U32(0xFFFFFFFF);
    EXPECT_EQ(ReadFile(dir_ / "game" / "update.dat"), update.Get());

    // The saved database holds the new indexes.
    GameDatabase reloaded;
    ASSERT_TRUE(reloaded.Load("game.db"));
    EXPECT_EQ(reloaded.IndexCounter, 111);
    EXPECT_EQ(reloaded.Find("SONG")->Index, midi.Index);
}

// Media are measured while the data files are written; a media name that
// leads to one of those files (directly or through a link) is measured as
// the export leaves it, not as it stood before.
TEST_F(ExportTest, MediaNamingAWrittenFileMeasureItsNewContent) {
    GiveTileImage(150, 50);
    // The old files differ in length from the new ones, so a measurement taken too early would
    // give another size as well as another sum.
    WriteFile(dir_ / "game" / "game.cnt", Pattern(5000, 9));  // an earlier client file
    WriteFile(dir_ / "game.db", Pattern(7000, 4));            // replaced by the save
    fs::create_symlink("../game.db", dir_ / "game" / "saved.bin");
    // Lower-cased, this name is the client file the same export writes.
    AddResource<WavResource>(database_, "SELF").FileName = "Game.cnt";
    AddResource<WavResource>(database_, "SAVED").FileName = "saved.bin";
    ASSERT_TRUE(Export(database_, dialogue_)) << testing::PrintToString(dialogue_.Events);
    // Works out size and sum independently of MeasureFile, from the files as they stand after the
    // export.
    const auto measure = [](const Bytes& bytes) {
        std::uint32_t sum = 0xFFFFFFFF;
        for (std::uint8_t b : bytes) sum += b;
        return std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(bytes.size() + 1),
                                                       sum);
    };
    const auto [clientSize, clientSum] = measure(ReadFile(dir_ / "game" / "game.cnt"));
    const auto [savedSize, savedSum] = measure(ReadFile(dir_ / "game.db"));
    std::uint32_t tilesSum = 0xFFFFFFFF;
    for (std::uint8_t b : Pattern(300, 1)) tilesSum += b;
    ByteBuilder update;
    update.Str("").Str("game").Str("");
    update.Str("game.cnt").U32(clientSize).U32(clientSum);
    update.Str("tiles.bmp").U32(301).U32(tilesSum);
    // The client file appears twice, first as the export's own entry and then as the media of
    // SELF. Both entries must carry the same numbers.
    update.Str("game.cnt").U32(clientSize).U32(clientSum);
    update.Str("saved.bin").U32(savedSize).U32(savedSum);
    EXPECT_EQ(ReadFile(dir_ / "game" / "update.dat"), update.Get());
}

TEST(FileMeasure, SizeIsLengthPlusOneAndSumIsByteSumMinusOneModulo2To32) {
    TempDir dir;
    struct Case {
        std::size_t Length;
        std::uint8_t Value;
        std::uint32_t Size;
        std::uint32_t Sum;
    };
    // A thousand zero bytes give the same sum as an empty file, and the size tells them apart. In
    // the last case one byte fewer would total 2^32 - 1, so this is the shortest run of 255s whose
    // byte sum passes 32 bits.
    const Case cases[] = {
        {0, 0, 1, 0xFFFFFFFFu},
        {1000, 1, 1001, 999},
        {1000, 0, 1001, 0xFFFFFFFFu},
        // 255 * 16843010 = 2^32 + 254: the sum wraps.
        {16843010, 255, 16843011, 253},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "f", Bytes(c.Length, c.Value));
        const std::optional<FileMeasure> measure = MeasureFile((dir / "f").string());
        ASSERT_TRUE(measure.has_value()) << c.Length;
        EXPECT_EQ(measure->Size, c.Size) << c.Length;
        EXPECT_EQ(measure->Sum, c.Sum) << c.Length;
    }
    EXPECT_FALSE(MeasureFile((dir / "missing").string()).has_value());
    EXPECT_FALSE(MeasureFile(dir.Path().string()).has_value());  // a directory is no file
}

TEST(FileMeasure, OnlyRegularFilesAreMeasured) {
    // Each of these is refused at once, instead of blocking on a FIFO or
    // reading a device without end.
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link itself is no device, so the kind of file has to be judged after following it.
    fs::create_symlink("/dev/zero", dir / "zeros");
    fs::create_directories(dir / "folder");
    for (const char* name : {"fifo", "zeros", "folder"}) {
        EXPECT_FALSE(MeasureFile((dir / name).string()).has_value()) << name;
    }
    for (const char* device : {"/dev/zero", "/dev/full", "/dev/null"}) {
        EXPECT_FALSE(MeasureFile(device).has_value()) << device;
    }
    // Three bytes of value 2 give size 3 + 1 = 4 and sum 6 - 1 = 5.
    WriteFile(dir / "file", Bytes(3, 2));
    fs::create_symlink("file", dir / "link");  // a link to a file is measured as the file
    const std::optional<FileMeasure> measure = MeasureFile((dir / "link").string());
    ASSERT_TRUE(measure.has_value());
    EXPECT_EQ(measure->Size, 4u);
    EXPECT_EQ(measure->Sum, 5u);
}

// What each failure leaves written.
struct FailureCase {
    const char* Name;
    // Runs after the tile image is set up and just before the export, so it can block a target
    // path or alter the database.
    std::function<void(const fs::path& root, GameDatabase& database)> Arrange;
    std::string Message;  // the last message; empty: none after the check
    // Paths in byte order, without the tile image file that the setup itself creates.
    std::vector<std::string> Written;
};

// Inherits the whole fixture, so every row of the table runs in a fresh directory with a new
// database.
class ExportFailureTest : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, StopsAndKeepsWhatItWrote) {
    GiveTileImage(150, 50);
    const FailureCase& c = GetParam();
    c.Arrange(dir_.Path(), database_);
    EXPECT_FALSE(Export(database_, dialogue_));
    // Every way out after a failure has to close the progress display, otherwise it would stay up.
    EXPECT_FALSE(dialogue_.ProgressShowing);
    // Unreadable media are reported through the error list with their resource, so no message box
    // follows.
    if (c.Message.empty()) {
        EXPECT_THAT(dialogue_.Messages, IsEmpty());
    } else {
        EXPECT_EQ(dialogue_.Events.back(), "message: " + c.Message);
    }
    std::vector<std::string> files;
    for (const std::string& file : Files()) {
        if (file != "game/tiles.bmp") files.push_back(file);
    }
    EXPECT_EQ(files, c.Written);
    // Nothing half-written is left beside the targets.
    for (const std::string& file : files) EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
}

// The rows follow the order of writing: client file, server file, database, update list. Each
// blocked step leaves the files of the steps before it, so Written grows by one from row to row up
// to the update list.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportFailureTest,
    ::testing::Values(FailureCase{"ClientFile",
                                  [](const fs::path& root, GameDatabase&) {
                                      // Puts a directory where the file should go, and a file
                                      // cannot be renamed over a directory. The listing leaves
                                      // directories out, so Written stays empty.
                                      fs::create_directories(root / "game" / "game.cnt" / "x");
                                  },
                                  "Error exporting client data file \"game/game.cnt\"! cannot "
                                  "replace \"game/game.cnt\": Is a directory",
                                  {}},
                      FailureCase{"ServerFile",
                                  [](const fs::path& root, GameDatabase&) {
                                      fs::create_directories(root / "game.svr" / "x");
                                  },
                                  "Error exporting server data file \"game.svr\"! cannot replace "
                                  "\"game.svr\": Is a directory",
                                  {"game/game.cnt"}},
                      FailureCase{"Database",
                                  [](const fs::path&, GameDatabase& database) {
                                      // The missing directory shows up as soon as the new content
                                      // is to be created beside the target, before anything could
                                      // be replaced.
                                      database.Path = "nowhere/game.db";
                                  },
                                  "Error saving game data file \"nowhere/game.db\"! cannot create "
                                  "a file beside \"nowhere/game.db\": No such file or directory",
                                  {"game.svr", "game/game.cnt"}},
                      FailureCase{"UpdateList",
                                  [](const fs::path& root, GameDatabase&) {
                                      fs::create_directories(root / "game" / "update.dat" / "x");
                                  },
                                  "Error writing to file \"game/update.dat\"!",
                                  {"game.db", "game.svr", "game/game.cnt"}},
                      FailureCase{"UnreadableMedia",
                                  [](const fs::path&, GameDatabase& database) {
                                      // No such file is created. The three data files are still
                                      // written, and just the update list is held back.
                                      AddResource<WavResource>(database, "BEEP").FileName =
                                          "Beep.wav";
                                  },
                                  "",
                                  {"game.db", "game.svr", "game/game.cnt"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// On a full file system the message says so, not that memory ran out.
TEST_F(ExportTest, FullDiskGivesTheSystemsReason) {
    const fs::path small = dir_ / "small";
    fs::create_directories(small);
    // Mounting normally needs root rights, so the test is skipped where that is refused.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    // The destructor runs on every way out of the test body, including a failed ASSERT.
    struct Unmount {
        fs::path Where;
        ~Unmount() { ::umount(Where.c_str()); }
    } unmount{small};
    cwd_.reset();
    // From here the export's relative paths lead into the small file system, while GiveTileImage
    // still writes its picture below dir_. That is why "game" has to be created again there.
    cwd_.emplace(small);
    GiveTileImage(150, 50);
    fs::create_directories(small / "game");
    // Leave less room than the client file needs.
    WriteFile(small / "filler", Bytes(60 * 1024, 0));
    // The filler leaves at most 4 KiB of the 64, and these names alone come to 40 * 200 = 8,000
    // bytes.
    for (int i = 0; i < 40; ++i) {
        AddResource<ObjectResource>(database_, "ITEM" + std::to_string(i)).Name =
            std::string(200, 'x');
    }
    EXPECT_FALSE(Export(database_, dialogue_));
    ASSERT_FALSE(dialogue_.Events.empty());
    const std::string& message = dialogue_.Events.back();
    // The name of the file being written is left open between the two checks; the directory before
    // it and the system's reason after it are what must match.
    EXPECT_TRUE(message.starts_with(
        "message: Error exporting client data file \"game/game.cnt\"! cannot write \"game/"))
        << message;
    EXPECT_TRUE(message.ends_with(": No space left on device")) << message;
}

// The export does not stop at the first unreadable file: three faults give three errors in one
// run, in database order, each with its own resource.
TEST_F(ExportTest, UnreadableMediaFilesAreListedWithTheirResource) {
    GiveTileImage(150, 50);
    WavResource& beep = AddResource<WavResource>(database_, "BEEP");
    beep.FileName = "Beep.wav";
    // Without a file name the path is just the media directory, and a directory cannot be
    // measured.
    MidiResource& song = AddResource<MidiResource>(database_, "SONG");  // no file name
    ImageResource& escape = AddResource<ImageResource>(database_, "ESCAPE");
    escape.FileName = "../secret.bmp";
    // This file exists, so the error expected for it comes from its name leading out of the media
    // directory and not from a missing file.
    WriteFile(dir_ / "secret.bmp", Pattern(10, 0));
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_THAT(dialogue_.Errors,
                ElementsAre("BEEP: Error reading file \"game/beep.wav\"!",
                            "SONG: Error reading file \"game/\"!",
                            "ESCAPE: Error reading file \"game/../secret.bmp\"!"));
    EXPECT_THAT(dialogue_.ErrorResources, ElementsAre(&beep, &song, &escape));
    EXPECT_FALSE(fs::exists(dir_ / "game" / "update.dat"));
}

// The picture in memory is enough for the tile colours, but the update list measures the file on
// disk, so its loss is noticed there.
TEST_F(ExportTest, TileImageFileGoneSinceLoadingIsListed) {
    GiveTileImage(150, 50);
    ImageResource& tiles = *dynamic_cast<ImageResource*>(database_.Find("TILES"));
    fs::remove(dir_ / "game" / "tiles.bmp");
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_THAT(dialogue_.Errors, ElementsAre("TILES: Error reading file \"game/tiles.bmp\"!"));
    EXPECT_THAT(dialogue_.ErrorResources, ElementsAre(&tiles));
}

// B and C take 65533 and 65534. The counter then rolls over to 0, where 0 and 1 are in use, so D
// gets 2; 3 belongs to the tile image, so E gets 4 and the counter ends at 5. The index 65535 is
// not handed out, and the roll-over is announced once.
TEST_F(ExportTest, RollOverSkipsIndexesInUse) {
    GiveTileImage(150, 50);
    database_.Find("GAME_SCRIPTS")->Index = 0;
    database_.Find("GAME_OPTIONS")->Index = 1;
    database_.Find("TILES")->Index = 3;
    database_.IndexCounter = 65533;
    Resource& b = AddResource<ObjectResource>(database_, "B");
    Resource& c = AddResource<ObjectResource>(database_, "C");
    Resource& d = AddResource<ObjectResource>(database_, "D");
    Resource& e = AddResource<ObjectResource>(database_, "E");
    EXPECT_TRUE(Export(database_, dialogue_));
    EXPECT_EQ(b.Index, 65533);
    EXPECT_EQ(c.Index, 65534);
    EXPECT_EQ(d.Index, 2);
    EXPECT_EQ(e.Index, 4);
    EXPECT_EQ(database_.IndexCounter, 5);
    EXPECT_THAT(dialogue_.Messages,
                ElementsAre("The index counter has just rolled over!",
                            "Export of game database \"game.db\" successfull!"));
}

// The counter may legally stand at 65535, as it does after 65534 has been given out. It must roll
// over before the first index is taken, so the scripts get 0.
TEST_F(ExportTest, CounterAt65535RollsOverBeforeHandingOut) {
    GiveTileImage(150, 50);
    database_.IndexCounter = 65535;
    EXPECT_TRUE(Export(database_, dialogue_));
    EXPECT_EQ(database_.Find("GAME_SCRIPTS")->Index, 0);
    EXPECT_EQ(database_.Find("GAME_OPTIONS")->Index, 1);
    EXPECT_EQ(database_.Find("TILES")->Index, 2);
    EXPECT_EQ(dialogue_.Messages.front(), "The index counter has just rolled over!");
}

TEST_F(ExportTest, NoFreeIndexStopsBeforeAnythingChanges) {
    GiveTileImage(150, 50);
    // 65534 active resources hold 0 to 65533: one free index for two resources.
    std::uint16_t next = 0;
    // The three resources already there take 0 to 2, and the loop below fills the rest up to
    // 65533. That leaves 65534 as the one free index.
    for (const auto& resource : database_.Resources()) resource->Index = next++;
    while (next < 65534) {
        AddResource<SkillResource>(database_, "S" + std::to_string(next)).Index = next;
        ++next;
    }
    Resource& x = AddResource<SkillResource>(database_, "X");
    Resource& y = AddResource<SkillResource>(database_, "Y");
    database_.IndexCounter = 7;
    // X could have been served, yet neither resource gets an index and the counter stays at 7.
    // Free indexes therefore have to be counted before the first is handed out.
    EXPECT_FALSE(Export(database_, dialogue_));
    EXPECT_EQ(dialogue_.Events.back(), "message: No free resource index is left!");
    EXPECT_FALSE(x.IsActive());
    EXPECT_FALSE(y.IsActive());
    EXPECT_EQ(database_.IndexCounter, 7);
    EXPECT_THAT(Files(), ElementsAre("game/tiles.bmp"));

    // With one resource fewer the last free index is found past a roll-over.
    ASSERT_TRUE(database_.Remove("Y"));
    dialogue_.Messages.clear();
    EXPECT_TRUE(Export(database_, dialogue_));
    // The search starts at 7, passes every index in use and ends at the last one that may be
    // given.
    EXPECT_EQ(x.Index, 65534);
    EXPECT_EQ(database_.IndexCounter, 65535);
}

// Absolute paths, a leading backslash, a drive prefix and ".." are refused. "up.." shows that two
// dots are refused even inside an otherwise plain name.
TEST_F(ExportTest, RefusedGameIdsStopBeforeAnyFileIsWritten) {
    for (const std::string gameId :
         {"", "/tmp/game", "\\game", "C:game", "..", "a/../b", "up..", "game\\..\\.."}) {
        SCOPED_TRACE(gameId);
        GiveTileImage(150, 100, "game");
        // Set after the setup, so the tile image still lies in "game" and the earlier steps
        // succeed; the name is what stops the export.
        options_->GameId = gameId;
        dialogue_.Events.clear();
        EXPECT_FALSE(Export(database_, dialogue_));
        EXPECT_EQ(dialogue_.Events.back(),
                  "message: Error: Game ID \"" + gameId + "\" is not a valid directory name!");
        // After the tile colours: the table was sized.
        EXPECT_EQ(options_->TileCount(), 7);
        EXPECT_THAT(Files(), ElementsAre("game/tiles.bmp"));
        // The next pass adds a resource called TILES again, and adding it has to succeed.
        ASSERT_TRUE(database_.Remove("TILES"));
    }
}

TEST_F(ExportTest, UpdateListThatDoesNotFitIsNotWritten) {
    GiveTileImage(150, 50);
    // Entries of about 260 bytes: some 390 fit in 102,400 bytes.
    const std::string stem(240, 'w');
    for (int i = 0; i < 420; ++i) {
        // Counting from 1000 keeps the number at four digits, so every name is 248 characters long
        // and every entry takes the same space. That also stays below the usual 255-byte limit for
        // a file name.
        const std::string name = stem + std::to_string(1000 + i) + ".wav";
        AddResource<WavResource>(database_, "W" + std::to_string(i)).FileName = name;
        WriteFile(dir_ / "game" / name, {1, 2, 3});
    }
    EXPECT_FALSE(Export(database_, dialogue_));
    ASSERT_EQ(dialogue_.Errors.size(), 1u);
    // Header 3 bytes, client entry 17, tiles 18, then 257 + 8 per wav entry.
    const int fitting = static_cast<int>((102400 - 3 - 17 - 18) / (stem.size() + 8 + 1 + 8));
    // An entry takes 248 + 1 + 8 = 257 bytes, and 102,362 / 257 gives 398 whole entries. Resources
    // count from 0, so W398, with file number 1398, is the first that does not fit.
    EXPECT_EQ(dialogue_.Errors[0], "Error: update list too large at file \"game/" + stem +
                                       std::to_string(1000 + fitting) + ".wav\"!");
    EXPECT_EQ(dialogue_.ErrorResources[0], database_.Find("W" + std::to_string(fitting)));
    // The list is dropped as a whole, not cut off after the last entry that fits.
    EXPECT_FALSE(fs::exists(dir_ / "game" / "update.dat"));
    EXPECT_THAT(dialogue_.Messages, IsEmpty());
    // The update list is the last file to be written, so the database saved before it stays.
    EXPECT_TRUE(fs::exists(dir_ / "game.db"));
}

}  // namespace
}  // namespace tarn::test
