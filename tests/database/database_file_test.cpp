/*
 * Checks how GameDatabase writes itself to disk and reads itself back, mostly by comparing whole
 * files or single bytes with values laid out by hand. Record, SkillPayload and FileWith build
 * those bytes, and the DatabaseFile fixture supplies a temporary directory and a notifier that
 * keeps its messages. A full file is a 6-byte header (32-bit Reserved, 16-bit IndexCounter)
 * followed by records of index, type, payload length and payload. Tests either save and reload, or
 * load crafted bytes. A refused load must leave no resources behind, and a refused save must leave
 * the previous file as it was.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ByteBuilder;
using test::Bytes;

template <typename T>
std::unique_ptr<T> Named(const std::string& name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(name);
    return resource;
}

// Appends one record: 16-bit index, type byte, 32-bit payload length, then the payload, so 7 bytes
// come before it. The length is taken from the payload; records whose length disagrees with their
// bytes are spelled out by hand in the tests.
ByteBuilder& Record(ByteBuilder& b, std::uint16_t index, std::uint8_t type, const Bytes& payload) {
    return b.U16(index).U8(type).U32(static_cast<std::uint32_t>(payload.size())).Raw(payload);
}

Bytes SkillPayload(const std::string& name) {
    SkillResource skill;
    skill.SetResourceName(name);
    return test::Serialized(skill);
}

// GoogleTest builds a new fixture for each test, so files and messages do not carry over.
// Databases are given a pointer to notifier_, which outlives them because they are locals of the
// test body.
class DatabaseFile : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const Bytes& bytes) {
        test::WriteFile(dir_ / name, bytes);
        return PathOf(name);
    }
    test::TempDir dir_;
    test::RecordingNotifier notifier_;
};

TEST_F(DatabaseFile, NewDatabaseSavesHeaderAndTwoRecordsAndLoadsBack) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    const std::string path = PathOf("new.dat");
    ASSERT_TRUE(database.Save(path));

    const Bytes scripts = test::Serialized(*database.Find("GAME_SCRIPTS"));
    const Bytes options = test::Serialized(*database.Find("GAME_OPTIONS"));
    EXPECT_EQ(scripts, ByteBuilder().Str("GAME_SCRIPTS").Str("").Get());
    ByteBuilder expected;
    // A new database starts with Reserved and IndexCounter at 0, and its two records carry index
    // 0xFFFF although they sit at positions 0 and 1.
    expected.U32(0).U16(0);
    Record(expected, 0xFFFF, 4, scripts);
    Record(expected, 0xFFFF, 5, options);
    EXPECT_EQ(test::ReadFile(path), expected.Get());

    GameDatabase loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.At(0).ResourceName(), "GAME_SCRIPTS");
    EXPECT_EQ(loaded.At(0).GetType(), ResourceType::Scripts);
    EXPECT_EQ(loaded.At(1).ResourceName(), "GAME_OPTIONS");
    EXPECT_EQ(loaded.At(1).Index, 0xFFFF);
    EXPECT_FALSE(loaded.At(1).IsActive());
}

TEST_F(DatabaseFile, HeaderAndIndexesSurviveSaveAndLoad) {
    GameDatabase database;
    database.Reserved = 0xDEADBEEF;
    database.IndexCounter = 4711;
    // Only this skill is given an index. FLY keeps 0xFFFF after the round trip, so neither Add nor
    // Save hands out numbers from IndexCounter.
    auto skill = Named<SkillResource>("HEAL");
    skill->Index = 12;
    database.Add(std::move(skill));
    database.Add(Named<SkillResource>("FLY"));
    ASSERT_TRUE(database.Save(PathOf("a.dat")));
    GameDatabase loaded;
    ASSERT_TRUE(loaded.Load(PathOf("a.dat")));
    EXPECT_EQ(loaded.Reserved, 0xDEADBEEFu);
    EXPECT_EQ(loaded.IndexCounter, 4711);
    EXPECT_EQ(loaded.Find("heal")->Index, 12);
    EXPECT_EQ(loaded.Find("FLY")->Index, 0xFFFF);
}

TEST_F(DatabaseFile, ShowsAreStoredAsType11) {
    GameDatabase database;
    auto show = Named<ShowResource>("INTRO");
    CastMember member;
    member.Name = "Logo";
    member.Image = "LOGO";
    member.Actions = {{0, 0, 500}};
    show->Cast.push_back(member);
    database.Add(std::move(show));
    ASSERT_TRUE(database.Save(PathOf("s.dat")));
    const Bytes file = test::ReadFile(PathOf("s.dat"));
    ASSERT_GT(file.size(), 9u);
    // Offset 8 is the type byte of the first record: 6 header bytes, then the 2 bytes of its
    // index.
    EXPECT_EQ(file[8], 11);
    GameDatabase loaded;
    ASSERT_TRUE(loaded.Load(PathOf("s.dat")));
    auto* reread = dynamic_cast<ShowResource*>(loaded.Find("INTRO"));
    ASSERT_NE(reread, nullptr);
    // A new show already holds one cast member, so the added one comes back at position 1.
    ASSERT_EQ(reread->Cast.size(), 2u);
    EXPECT_EQ(reread->Cast[1].Image, "LOGO");
    EXPECT_EQ(reread->Cast[1].Actions[0].Length, 500u);
}

struct BadFile {
    const char* Name;
    Bytes Content;
    // True when the refusal must also send the notifier the record's index and type.
    bool NotifiesIndexAndType;
};

// Writes Reserved 1 and IndexCounter 2, which LoadFailure looks for after a refused load, and
// numbers the records from 0. The second record of a case therefore has index 1, which with type
// 10 gives the message "1 10".
Bytes FileWith(std::initializer_list<std::pair<std::uint8_t, Bytes>> records) {
    ByteBuilder b;
    b.U32(1).U16(2);
    std::uint16_t index = 0;
    for (const auto& [type, payload] : records) Record(b, index++, type, payload);
    return b.Get();
}

class LoadFailure : public DatabaseFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoadFailure, LeavesAnEmptyDatabase) {
    GameDatabase database;
    database.SetNotifier(&notifier_);
    // Filled first, so that the zero count afterwards shows the failed load dropped the earlier
    // contents.
    ASSERT_TRUE(NewDatabase(database));
    EXPECT_FALSE(database.Load(Write("bad.dat", GetParam().Content)));
    EXPECT_EQ(database.Count(), 0u);
    EXPECT_EQ(database.Find("GAME_OPTIONS"), nullptr);
    EXPECT_FALSE(database.LastError().empty());
    if (GetParam().NotifiesIndexAndType) {
        EXPECT_EQ(notifier_.Messages, (std::vector<std::string>{"1 10"}));
    } else {
        EXPECT_TRUE(notifier_.Messages.empty());
    }
    // The header of the failed file stays.
    EXPECT_EQ(database.Reserved, 1u);
    EXPECT_EQ(database.IndexCounter, 2);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    ::testing::Values(
        BadFile{"type_0", FileWith({{10, SkillPayload("A")}, {0, SkillPayload("B")}}), false},
        BadFile{"type_12", FileWith({{12, SkillPayload("A")}}), false},
        BadFile{"type_255", FileWith({{255, SkillPayload("A")}}), false},
        BadFile{"duplicate_name_in_other_case",
                FileWith({{10, SkillPayload("Heal")}, {10, SkillPayload("HEAL")}}), false},
        BadFile{"name_too_long",
                FileWith({{10, SkillPayload("A")}, {10, SkillPayload(std::string(256, 'x'))}}),
                true},
        BadFile{"record_larger_than_a_record_can_be",
                ByteBuilder().U32(1).U16(2).U16(0).U8(10).U32(0x7FFFFFFF).Str("A").Get(), false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DatabaseFile, ShortFilesLoadAsEmptyDatabases) {
    // Neither 0 nor 5 bytes reach the 6 bytes of the header. Load still reports success, and the
    // two records from NewDatabase are gone.
    for (const Bytes& content : {Bytes{}, Bytes{1, 2, 3, 4, 5}}) {
        GameDatabase database;
        ASSERT_TRUE(NewDatabase(database));
        EXPECT_TRUE(database.Load(Write("short.dat", content)));
        EXPECT_EQ(database.Count(), 0u);
    }
}

TEST_F(DatabaseFile, MissingFileFails) {
    GameDatabase database;
    EXPECT_FALSE(database.Load(PathOf("nothing-here.dat")));
    EXPECT_EQ(database.Count(), 0u);
}

TEST_F(DatabaseFile, StrayBytesAfterTheLastRecordAreIgnored) {
    Bytes content = FileWith({{10, SkillPayload("A")}});
    content.insert(content.end(), {9, 9, 9, 9, 9, 9});  // less than a record header
    GameDatabase database;
    ASSERT_TRUE(database.Load(Write("stray.dat", content)));
    EXPECT_EQ(database.Count(), 1u);
}

TEST_F(DatabaseFile, LongerPayloadThanTheReaderWantsLoads) {
    Bytes payload = SkillPayload("A");
    // The 50 extra bytes are counted in the record's stated length; the skill reader does not need
    // them and the load still succeeds.
    payload.insert(payload.end(), 50, 0x77);
    GameDatabase database;
    ASSERT_TRUE(database.Load(Write("long.dat", FileWith({{10, payload}}))));
    EXPECT_NE(database.Find("A"), nullptr);
}

TEST_F(DatabaseFile, TruncatedPayloadReadsAsFF) {
    // An image record cut after its name: the file name reads from 0xFF
    // bytes and has no NUL, so it reads as nothing and the record loads.
    const Bytes payload = ByteBuilder().U8(0).Str("PIC").Get();
    // The stated length is 8, but only 5 payload bytes follow (kind, "PIC", NUL), so reading the
    // file name runs past the end of the file.
    Bytes content = ByteBuilder()
                        .U32(0)
                        .U16(0)
                        .U16(3)
                        .U8(9)
                        .U32(static_cast<std::uint32_t>(payload.size()) + 3)
                        .Raw(payload)
                        .Get();
    GameDatabase database;
    ASSERT_TRUE(database.Load(Write("cut.dat", content)));
    auto* image = dynamic_cast<ImageResource*>(database.Find("PIC"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Index, 3);
    // The fallback "?" tells an empty file name from one that holds no value at all.
    EXPECT_EQ(image->FileName.value_or("?"), "");

    // A class cut inside its numbers: the missing bytes are 0xFF.
    ClassResource cls;
    cls.SetResourceName("C");
    Bytes classPayload = test::Serialized(cls);
    // "C" with its NUL takes 2 bytes and the four empty strings 1 each, which makes 6; with the 5
    // single bytes the cut is at 11. What follows reads as 0xFF, so a signed number becomes -1 and
    // the 16-bit skill count 65535.
    const std::size_t cut = 6 + 5;  // name and four empty strings, then 5 of 5 bytes
    Bytes partial(classPayload.begin(), classPayload.begin() + static_cast<long>(cut));
    content = ByteBuilder()
                  .U32(0)
                  .U16(0)
                  .U16(0)
                  .U8(6)
                  .U32(static_cast<std::uint32_t>(classPayload.size()))
                  .Raw(partial)
                  .Get();
    ASSERT_TRUE(database.Load(Write("cut2.dat", content)));
    auto* reread = dynamic_cast<ClassResource*>(database.Find("C"));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->UserData[0], -1);
    EXPECT_EQ(reread->StartingSkills.size(), 0xFFFFu);
}

TEST_F(DatabaseFile, ClientAndServerFilesSkipEmptyForms) {
    GameDatabase database;
    // Set before NewDatabase, and both expected headers still hold it, so NewDatabase must leave
    // Reserved alone.
    database.Reserved = 0x01020304;
    ASSERT_TRUE(NewDatabase(database));
    database.Add(Named<ShowResource>("INTRO"));
    auto image = Named<ImageResource>("PIC");
    image->Index = 5;
    database.Add(std::move(image));
    ASSERT_TRUE(database.SaveClientFile(PathOf("c.cnt")));
    ASSERT_TRUE(database.SaveServerFile(PathOf("s.svr")));

    ByteBuilder client;
    // The client and server headers are Reserved alone, without IndexCounter. Of the four
    // resources only the options and the image have a client record; the scripts and the show are
    // left out.
    client.U32(0x01020304);
    Record(client, 0xFFFF, 5, test::Serialized(*database.Find("GAME_OPTIONS"), test::Form::Client));
    Record(client, 5, 9, ByteBuilder().U8(0).Str("").Get());
    EXPECT_EQ(test::ReadFile(PathOf("c.cnt")), client.Get());

    ByteBuilder server;
    server.U32(0x01020304);
    // The scripts' server form is 6 zero bytes here and still makes a record, whereas the show and
    // the image are left out of the server file.
    Record(server, 0xFFFF, 4, ByteBuilder().U32(0).U16(0).Get());
    Record(server, 0xFFFF, 5, test::Serialized(*database.Find("GAME_OPTIONS"), test::Form::Server));
    EXPECT_EQ(test::ReadFile(PathOf("s.svr")), server.Get());
}

TEST_F(DatabaseFile, OversizedRecordFailsTheSaveAndKeepsTheOldFile) {
    GameDatabase database;
    database.SetNotifier(&notifier_);
    ASSERT_TRUE(NewDatabase(database));
    const std::string path = PathOf("big.dat");
    ASSERT_TRUE(database.Save(path));
    const Bytes before = test::ReadFile(path);
    auto* scripts = dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    scripts->SourceText = std::string(ByteBuffer::kRecordCapacity, 'x');
    EXPECT_FALSE(database.Save(path));
    EXPECT_EQ(notifier_.Messages,
              (std::vector<std::string>{"Resource \"GAME_SCRIPTS\" is too large to be saved!"}));
    EXPECT_EQ(test::ReadFile(path), before);
    // Nothing but the old file is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // One byte less fits exactly: name, NUL, text, NUL.
    scripts->SourceText = std::string(ByteBuffer::kRecordCapacity - 14, 'x');
    // "GAME_SCRIPTS" has 12 letters, so with the two NULs the 14 spare bytes are used up and the
    // record is exactly kRecordCapacity long.
    EXPECT_TRUE(database.Save(path));
}

// The record capacity binds the writer and both readers alike: a record that
// fills it exactly is saved, loaded back and read from the text form; one
// byte more is refused by each.
TEST_F(DatabaseFile, ARecordOfExactlyTheCapacityIsSavedAndLoadedBackAndOneMoreIsRefused) {
    for (const std::size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        GameDatabase database;
        ASSERT_TRUE(NewDatabase(database));
        // Name, NUL, text, NUL.
        const std::string text(ByteBuffer::kRecordCapacity - 14 + extra, 'x');
        dynamic_cast<ScriptsResource&>(*database.Find("GAME_SCRIPTS")).SourceText = text;
        const std::string path = PathOf("edge.dat");
        // Clears what the first round saved; otherwise the check that a refused save creates no
        // file would find that one.
        std::filesystem::remove(path);
        DatabaseJsonReader reader;
        GameDatabase fromText;
        const bool readText = reader.ReadDatabase(DatabaseToJson(database), fromText);
        if (extra == 0) {
            ASSERT_TRUE(database.Save(path));
            GameDatabase loaded;
            ASSERT_TRUE(loaded.Load(path)) << loaded.LastError();
            EXPECT_EQ(dynamic_cast<ScriptsResource&>(*loaded.Find("GAME_SCRIPTS")).SourceText,
                      text);
            ASSERT_TRUE(readText) << reader.Error();
            EXPECT_EQ(dynamic_cast<ScriptsResource&>(*fromText.Find("GAME_SCRIPTS")).SourceText,
                      text);
        } else {
            EXPECT_FALSE(database.Save(path));
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_FALSE(readText);
            EXPECT_EQ(reader.Error(),
                      "Resources[0]: too large for one record (more than 1048576 bytes)");
        }
    }
}

TEST_F(DatabaseFile, SavedFilesGetTheUsualPermissionsAndNoLeftovers) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    const std::string path = PathOf("perm.dat");
    ASSERT_TRUE(database.Save(path));
    ASSERT_TRUE(database.Save(path));  // over the previous file
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the saved file must have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto permissions = std::filesystem::status(path).permissions();
    EXPECT_EQ(static_cast<mode_t>(permissions) & 0777, 0666 & ~mask);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DatabaseFile, SaveFailsWhenTheFileCannotBeCreated) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    EXPECT_FALSE(database.Save(PathOf("no-such-dir/x.dat")));
    EXPECT_FALSE(database.LastError().empty());
}

// Must run in a child process: the limit covers the whole process, and an ordinary process cannot
// raise its hard limit again. SIGXFSZ is ignored because its default action kills the process at
// the limit; when it is ignored, the write fails with an error instead.
bool SaveWithFileSizeLimit(const GameDatabase& database, const std::string& path, rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return database.Save(path);
}

// A full disk, simulated by a file size limit in a child process: the save
// fails and the previous file is untouched.
TEST_F(DatabaseFile, WriteErrorKeepsThePreviousFile) {
    const std::string path = PathOf("keep.dat");
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    ASSERT_TRUE(database.Save(path));
    const Bytes before = test::ReadFile(path);
    database.Add(std::make_unique<MapResource>());  // unnamed map: 30 kB of record
    database.At(2).SetResourceName("BIG");

    // The child exits with 0 when Save returned false and with 1 when it succeeded. The 4096 bytes
    // allowed are far below the size of the map's record.
    EXPECT_EXIT(std::_Exit(SaveWithFileSizeLimit(database, path, 4096) ? 1 : 0),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFile(path), before);
    // A partly written file left behind would count as a second entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace tarn
