// The database kept as text: a dump, or a split dump, rebuilds the database
// file byte for byte; bad documents fail with one line naming the place.
#include "database/text/database_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <set>

#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "database/records/resource_name.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "database/text/database_json_stream.h"
#include "database/text/json_text.h"
#include "test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::Bytes;

// Six user numbers that include both ends of the 32-bit range, so a narrowing or a lost sign shows
// in the bytes. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int
// before the minus is applied. The seed makes the sets differ between resources.
std::array<std::int32_t, 6> Users(int seed) {
    return {seed, -seed, seed * 1000, -2147483647 - 1, 2147483647, 42};
}

// One resource of every type with every stored field away from its default.
void AddEveryKind(GameDatabase& database) {
    // The order of the Add calls fixes the positions that BadSplitDumpsNameTheFile expects in its
    // messages: the map is Resources[2] and the wav CLICK is Resources[7]. A resource inserted
    // ahead of them would shift those paths.
    auto scripts = std::make_unique<ScriptsResource>();
    scripts->SetResourceName("GAME_SCRIPTS");
    scripts->Index = 0;
    // Carriage returns part the lines, and 0xE9 is a single-byte character that is not valid UTF-8
    // on its own. The text form therefore has to convert it on the way out and turn it back into
    // the same byte on the way in.
    scripts->SourceText = "SUB MAIN(A)\r  PRINT \"\xE9t\xE9\"\r\rEND SUB\r\r";
    database.Add(std::move(scripts));

    auto o = std::make_unique<OptionsResource>();
    o->SetResourceName("GAME_OPTIONS");
    o->Index = 1;
    o->GameName = "Tarn \xA9";
    o->GameId = "TARN";
    o->ServerIp = "10.0.0.1";
    o->ClientByte = 7;
    o->ServerByte = 255;
    for (int g = 0; g < 4; ++g) o->ClientNumbers[g] = Users(g + 1);
    for (std::string* s : {&o->ClickWav, &o->TileImage, &o->ControlImage, &o->ScreenImage,
                           &o->FormImage, &o->ObjectImage, &o->CursorImage, &o->SkillImage,
                           &o->IntroShow, &o->CreditsShow, &o->StoryShow}) {
        *s = "R" + std::to_string(s - &o->ClickWav);
    }
    for (int i = 0; i < kOptionsScriptCount; ++i) o->ScriptNames[i] = "S" + std::to_string(i);
    // The counter runs on through all six groups, so no two captions are alike and one read into
    // the wrong slot changes the rebuilt bytes.
    int label = 0;
    for (auto* labels : {&o->ObjectUserLabels, &o->NpcUserLabels, &o->SkillUserLabels,
                         &o->ClassUserLabels, &o->MapUserLabels, &o->SectorUserLabels}) {
        for (std::string& caption : *labels) caption = "L" + std::to_string(label++);
    }
    // Three rows, of which row 0 keeps its defaults. Row 2 has an empty text between numbers at
    // the top of their range.
    o->ResizeTileTable(3);
    o->TileTable[1] = {1, 2, 3, "STEP", 0x0405};
    o->TileTable[2] = {250, 251, 252, "", 0xFFFF};
    database.Add(std::move(o));

    auto m = std::make_unique<MapResource>();
    m->SetResourceName("Town");
    m->Index = 2;
    for (std::string* s : {&m->JoinScript, &m->PartScript, &m->WhisperScript, &m->SayScript,
                           &m->YellScript, &m->EmoteScript, &m->WalkScript, &m->LookScript,
                           &m->UpExit, &m->DownExit, &m->LeftExit, &m->RightExit}) {
        *s = "M" + std::to_string(s - &m->UpExit);
    }
    m->UserData = Users(3);
    for (int c = 0; c < MapResource::kColumns; ++c) {
        for (int r = 0; r < MapResource::kRows; ++r) {
            MapCell& cell = m->Cell(c, r);
            // The value is different for each cell, so swapped columns and rows would show: cell
            // (7, 3) gets 353 and cell (3, 7) gets 157. The other fields repeat across the map but
            // vary along at least one axis.
            cell.BgTile = static_cast<std::uint16_t>(c * 50 + r);
            cell.FgTile = static_cast<std::uint16_t>(65535 - r);
            cell.GroundTile = static_cast<std::uint16_t>(c + 1);
            cell.CeilingTile = static_cast<std::uint16_t>(r + 7);
            cell.Walls = static_cast<std::uint8_t>((c + r) & 15);
            // Gives sector numbers 0 to 2, which match the default sector and the two added below.
            cell.Sector = static_cast<std::uint8_t>(r % 3);
            cell.Attribute = static_cast<std::uint8_t>((c * r) % 9);
        }
    }
    // The three blocks cover a zero byte at the end of the data, the greatest length the text
    // reader accepts (255 bytes), and a zero byte at the start. The last one sits in the map's
    // last cell.
    m->SetAttributeData(4, 5, {10, 20, 'T', 'O', 'W', 'N', 0});
    m->SetAttributeData(9, 9, std::vector<std::uint8_t>(255, 0xA5));
    m->SetAttributeData(49, 49, {0, 0xFF});
    m->Sectors[0]->Name = "Street";
    m->Sectors[0]->Flags = 3;
    m->Sectors[0]->LightPercent = 0;
    m->Sectors[0]->UserData = Users(4);
    m->Sectors[0]->Midi = "TUNE";
    for (std::string* s :
         {&m->Sectors[0]->JoinScript, &m->Sectors[0]->PartScript, &m->Sectors[0]->SayScript,
          &m->Sectors[0]->WhisperScript, &m->Sectors[0]->YellScript, &m->Sectors[0]->EmoteScript,
          &m->Sectors[0]->WalkScript, &m->Sectors[0]->LookScript}) {
        *s = "T" + std::to_string(s - &m->Sectors[0]->JoinScript);
    }
    m->AddSector()->Name = "Cave";
    m->AddSector()->LightPercent = 255;
    database.Add(std::move(m));

    auto c = std::make_unique<ClassResource>();
    c->SetResourceName("WARRIOR");
    c->Index = 3;
    c->Name = "Warrior";
    c->Flags = 0xFF;
    c->MaleSprite = "WM";
    c->FemaleSprite = "WF";
    // 1023 characters is the longest description the text reader takes; the bad document with 1024
    // is refused.
    c->Description = std::string(1023, 'd');
    c->StartingSkills = {{"SWORD", 4, 3}, {"SHIELD", 5, -1}};
    c->LifePoints = 10;
    c->HitPoints = 11;
    c->EnergyPoints = 12;
    c->MagicPoints = 13;
    c->UserData = Users(7);
    database.Add(std::move(c));

    auto s = std::make_unique<SkillResource>();
    s->SetResourceName("HEAL");
    s->Index = 4;
    s->Name = "Heal";
    s->Flags = 1;
    s->Picture = 300;
    s->LookScript = "LOOK";
    s->ActivateScript = "ACT";
    s->UserData = Users(9);
    database.Add(std::move(s));

    auto n = std::make_unique<NpcResource>();
    n->SetResourceName("ORC");
    n->Index = 5;
    n->Name = "Orc";
    n->Flags = 0x80;
    n->Sprite = "ORCPIC";
    for (std::string* script : {&n->SeeScript, &n->DieScript, &n->SpawnScript, &n->DestroyScript,
                                &n->AttackScript, &n->HearScript, &n->RecvScript, &n->LookScript}) {
        *script = "N" + std::to_string(script - &n->SeeScript);
    }
    n->LifePoints = 1;
    n->HitPoints = 2;
    n->Sight = 3;
    n->Hearing = 4;
    n->UserData = Users(11);
    database.Add(std::move(n));

    auto object = std::make_unique<ObjectResource>();
    object->SetResourceName("SWORD");
    object->Index = 6;
    object->Name = "Sword";
    object->Flags = 3;
    object->Picture = 65535;
    for (std::string* script : {&object->SpawnScript, &object->DestroyScript, &object->LookScript,
                                &object->ActivateScript, &object->DeactivateScript,
                                &object->GetScript, &object->DropScript}) {
        *script = "O" + std::to_string(script - &object->SpawnScript);
    }
    object->UserData = Users(13);
    database.Add(std::move(object));

    auto wav = std::make_unique<WavResource>();
    wav->SetResourceName("CLICK");
    wav->Index = 7;
    wav->FileName = "click.wav";
    database.Add(std::move(wav));
    auto midi = std::make_unique<MidiResource>();
    midi->SetResourceName("TUNE");
    // Index is not set for this resource, so one record goes through both layouts with the default
    // index.
    midi->FileName = "tune.mid";
    database.Add(std::move(midi));
    auto image = std::make_unique<ImageResource>();
    image->SetResourceName("TILES");
    image->Index = 9;
    image->ImageKind = 1;
    image->FileName = "tiles.jpg";
    database.Add(std::move(image));

    auto show = std::make_unique<ShowResource>();
    show->SetResourceName("INTRO");
    show->Index = 10;
    // A new show already has its system member at position 0, so only its actions are filled in.
    // The second action starts at 100, exactly where the first one ends, which does not count as
    // an overlap.
    show->Cast[0].Actions = {{5, 0, 100}, {9, 100, 10}};
    CastMember text;
    text.Name = "Title";
    text.CastKind = 2;
    text.Image = "TILES";
    text.Text = "Welcome\rto Tarn";
    text.Intensity = 9;
    text.Falloff = 8;
    // The first two actions touch, since 10 + 4000 = 4010. The last one ends at 4294967285 + 10 =
    // 4294967295, the greatest 32-bit value, so the end of an action is tried right up to the
    // point of overflow.
    text.Actions = {{0, 10, 4000}, {1, 4010, 20}, {2, 4294967285u, 10}};
    show->Cast.push_back(text);
    database.Add(std::move(show));
}

class DatabaseText : public ::testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed save the bytes are whatever ReadFile gives for
    // that path.
    Bytes Saved(const GameDatabase& database, const std::string& name = "saved.dat") {
        EXPECT_TRUE(database.Save((dir_ / name).string())) << database.LastError();
        return test::ReadFile(dir_ / name);
    }

    // What `load` writes from the text at source; nullopt when it refused.
    std::optional<Bytes> Loaded(const fs::path& source) {
        GameDatabase database;
        std::string error;
        if (!ReadDatabaseText(source, database, error)) {
            // The failure is recorded here with the reader's message. The nullopt then also
            // compares unequal to the caller's expected bytes.
            ADD_FAILURE() << error;
            return std::nullopt;
        }
        return Saved(database, "loaded.dat");
    }

    // The database file rebuilt from the dump and (unless only the dump is
    // asked for) from the split dump.
    void ExpectBothLayoutsRebuild(const GameDatabase& database, const Bytes& expected,
                                  bool dumpOnly = false) {
        const fs::path dump = dir_ / "dump.json";
        // The stream is a temporary that is closed at the end of this statement, so the whole
        // document is in the file before Loaded opens it.
        std::ofstream(dump, std::ios::binary) << DatabaseToJson(database).dump(2) << "\n";
        EXPECT_EQ(Loaded(dump), expected) << "dump";
        if (dumpOnly) return;
        const fs::path split = dir_ / "split";
        // Starts from no folder at all, since one test may come through here many times with
        // different databases.
        fs::remove_all(split);
        std::string error;
        // ASSERT leaves only this helper, not the test that called it; a caller that loops has to
        // ask HasFatalFailure itself.
        ASSERT_TRUE(WriteSplitDump(database, split, error)) << error;
        EXPECT_EQ(Loaded(split), expected) << "split";
    }

    // Load's database from a file's bytes, then the round trip through text:
    // equal to what Save writes.
    void ExpectFileRebuilds(const Bytes& file, bool dumpOnly = false) {
        GameDatabase database;
        // Bytes that Load refuses are passed over without a failure, because mutated files may
        // well be invalid. A test that needs its file to be accepted must check that separately.
        if (!database.LoadBytes(file)) return;
        // The expected bytes are a fresh save of the loaded database, not the input. Stray bytes
        // at the end and overlong payloads load but are not kept, so the input itself could
        // differ.
        ExpectBothLayoutsRebuild(database, Saved(database), dumpOnly);
    }

    test::TempDir dir_;
};

TEST_F(DatabaseText, EveryKindWithEveryFieldSetRebuildsByteForByte) {
    GameDatabase database;
    database.Reserved = 0xDEADBEEF;
    database.IndexCounter = 11;
    AddEveryKind(database);
    const Bytes original = Saved(database);
    // The dumps are made from the reopened database, so the comparison covers the binary reader as
    // well: the original bytes must come back after load, dump, text reading and save.
    GameDatabase reopened;
    ASSERT_TRUE(reopened.LoadBytes(original));
    ExpectBothLayoutsRebuild(reopened, original);
}

TEST_F(DatabaseText, UnnamedAndEdgeDatabasesRebuild) {
    GameDatabase unnamed;
    // An empty name may occur more than once, whereas a repeated real name is refused. The split
    // dump must still give the two maps a file each.
    unnamed.Add(std::make_unique<MapResource>());
    unnamed.Add(std::make_unique<MapResource>());
    unnamed.Add(std::make_unique<WavResource>());
    unnamed.Add(std::make_unique<ScriptsResource>());
    ExpectFileRebuilds(Saved(unnamed));
    // A map with no sector at all, as a damaged file may hold: its one
    // default sector (count, name, flags, light, user data, nine scripts)
    // is cut off and the count made 0.
    Bytes noSectors = test::Serialized(MapResource());
    // The sector list is the end of the payload, so cutting 1 + 11 + 1 + 1 + 24 + 9 = 47 bytes
    // removes the count and the one sector. The 24 is six user numbers of 4 bytes. The byte
    // appended next becomes the new count of 0.
    noSectors.resize(noSectors.size() - (1 + 11 + 1 + 1 + 24 + 9));
    noSectors.push_back(0);
    test::ByteBuilder file;
    file.U32(1)
        .U16(2)
        .U16(3)
        .U8(1)
        .U32(static_cast<std::uint32_t>(noSectors.size()))
        .Raw(noSectors);
    // ExpectFileRebuilds returns quietly when a file does not load, so this first makes sure that
    // the handmade record is accepted and really gives a map without sectors.
    GameDatabase check;
    ASSERT_TRUE(check.LoadBytes(file.Get()));
    ASSERT_EQ(static_cast<MapResource&>(check.At(0)).SectorCount(), 0);
    ExpectFileRebuilds(file.Get());
    ExpectFileRebuilds({});                     // an empty file
    ExpectFileRebuilds({1, 2, 3, 4, 5, 6, 7});  // a header and a stray byte
    // A payload longer than its reader wants: rebuilt as Save writes it.
    test::ByteBuilder longer;
    // The stated length is 8: "W" with its NUL and an empty file name take 3 bytes, and 5 unread
    // ones follow.
    longer.U32(0).U16(0).U16(0xFFFF).U8(7).U32(8).Str("W").Str("").Raw({1, 2, 3, 4, 5});
    ExpectFileRebuilds(longer.Get());
}

// A database never saved holds no text for script source and media file
// names; its dump is the one a save and load give, so dump and load agree.
TEST_F(DatabaseText, DumpOfANeverSavedDatabaseEqualsItsDumpAfterSaving) {
    // Here script source and file names hold no value, which is not the same as an empty text. The
    // two asserts below confirm that state, since otherwise the comparison of the dumps would show
    // nothing.
    GameDatabase fresh;
    fresh.Add(std::make_unique<ScriptsResource>());
    fresh.Add(std::make_unique<WavResource>());
    fresh.Add(std::make_unique<ImageResource>());
    ASSERT_FALSE(static_cast<ScriptsResource&>(fresh.At(0)).SourceText.has_value());
    ASSERT_FALSE(static_cast<WavResource&>(fresh.At(1)).FileName.has_value());
    GameDatabase reopened;
    ASSERT_TRUE(reopened.LoadBytes(Saved(fresh)));
    EXPECT_EQ(DatabaseToJson(fresh).dump(2), DatabaseToJson(reopened).dump(2));
    // And the dump reads back to the same dump.
    GameDatabase loaded;
    DatabaseJsonReader reader;
    ASSERT_TRUE(reader.ReadDatabase(DatabaseToJson(fresh), loaded)) << reader.Error();
    EXPECT_EQ(DatabaseToJson(loaded), DatabaseToJson(fresh));
}

// Every database the database reader's fuzz seeds hold, and mutations of its
// whole-file seed: whatever Load accepts rebuilds as Save writes it.
TEST_F(DatabaseText, TheDatabaseReadersCorpusRebuilds) {
    const fs::path corpus = dir_ / "corpus";
    fs::create_directories(corpus);
    // Runs the seed program with the folder as its argument and needs exit status 0. The single
    // quotes keep the shell from splitting either path at a space.
    ASSERT_EQ(std::system(
                  ("'" + std::string(TARN_DATABASE_SEEDS) + "' '" + corpus.string() + "'").c_str()),
              0);
    std::vector<Bytes> files;
    Bytes whole;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const Bytes seed = test::ReadFile(entry.path());
        if (seed.empty()) continue;
        const Bytes body(seed.begin() + 1, seed.end());
        // The first byte of a seed selects what it is for. Below 64 the rest is a whole database
        // file; whole ends up as the last such seed the directory listing gives and is the base
        // for the mutations.
        if (seed[0] < 64) {
            files.push_back(body);
            whole = body;
            continue;
        }
        // A reader seed of a database form becomes a one-record file.
        const int type = 1 + seed[0] % 11;
        if ((seed[0] / 11) % 3 != 0) continue;
        test::ByteBuilder file;
        file.U32(9)
            .U16(8)
            .U16(7)
            .U8(static_cast<std::uint32_t>(type))
            .U32(static_cast<std::uint32_t>(body.size()))
            .Raw(body);
        files.push_back(file.Get());
    }
    // Keeps the test from passing on a corpus that is empty or was not understood. A non-empty
    // whole is also needed because its size is a divisor below.
    ASSERT_GE(files.size(), 12u);
    ASSERT_FALSE(whole.empty());
    const std::size_t seeds = files.size();
    // A fixed seed for a generator whose output the standard defines, so a failing mutation can be
    // reproduced from its trace number.
    std::mt19937 random(19);
    for (int i = 0; i < 24; ++i) {
        Bytes mutated = whole;
        for (int k = 0; k < 3; ++k) {
            // The cast keeps the low 8 bits. Two of the three writes may hit the same place, or
            // put back the byte that was there, so a mutation changes at most three bytes.
            mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
        }
        files.push_back(mutated);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        // Files from position seeds on are the mutations; they go through the single dump only,
        // while the seeds are tried in both layouts.
        ExpectFileRebuilds(files[i], i >= seeds);
        // An ASSERT that fails inside the helper returns only from the helper, so without this
        // check the loop would go on to the next file.
        if (HasFatalFailure()) return;
    }
}

// A document that is valid but for one thing.
struct BadDocument {
    const char* Name;
    // Changes the valid document from SmallDump in place.
    std::function<void(Json&)> Change;
    // The whole message, compared for equality and not just as a prefix.
    const char* Error;
};

// NewDatabase supplies the scripts and the options, so the resources added here take positions 2
// to 4. The table of bad documents uses those positions both in its changes and in its expected
// paths; a new resource belongs at the end.
Json SmallDump() {
    GameDatabase database;
    NewDatabase(database);
    auto map = std::make_unique<MapResource>();
    map->SetResourceName("TOWN");
    database.Add(std::move(map));
    auto cls = std::make_unique<ClassResource>();
    cls->SetResourceName("MAGE");
    database.Add(std::move(cls));
    auto show = std::make_unique<ShowResource>();
    show->SetResourceName("INTRO");
    database.Add(std::move(show));
    return DatabaseToJson(database);
}

// Resources: 0 scripts, 1 options, 2 map, 3 class, 4 show.
const BadDocument kBadDocuments[] = {
    {"missing_field", [](Json& j) { j["Resources"][1].erase("GameName"); },
     "Resources[1].GameName: missing"},
    {"missing_cell_field", [](Json& j) { j["Resources"][2]["Cells"][7].erase("Walls"); },
     "Resources[2].Cells[7].Walls: missing"},
    {"misspelt_field",
     [](Json& j) {
         // Two things are wrong in this document: a field is absent and an unknown one is present.
         // The expected message shows that the missing field is the one reported.
         j["Resources"][3].erase("LifePoints");
         j["Resources"][3]["LifePionts"] = 0;
     },
     "Resources[3].LifePoints: missing"},
    {"unknown_field", [](Json& j) { j["Resources"][2]["Colour"] = 1; },
     "Resources[2].Colour: unknown field"},
    {"mistyped_number", [](Json& j) { j["Resources"][0]["Index"] = "7"; },
     "Resources[0].Index: must be a whole number, not a string"},
    {"fraction", [](Json& j) { j["IndexCounter"] = 1.5; },
     "IndexCounter: must be a whole number, not a fraction"},
    {"mistyped_text", [](Json& j) { j["Resources"][1]["GameId"] = 5; },
     "Resources[1].GameId: must be a string, not a number"},
    {"byte_out_of_range", [](Json& j) { j["Resources"][2]["Cells"][5]["Walls"] = 300; },
     "Resources[2].Cells[5].Walls: 300 is outside 0 to 255"},
    {"index_out_of_range", [](Json& j) { j["Resources"][2]["Index"] = 70000; },
     "Resources[2].Index: 70000 is outside 0 to 65535"},
    {"negative_unsigned", [](Json& j) { j["Reserved"] = -1; },
     "Reserved: -1 is outside 0 to 4294967295"},
    {"user_data_out_of_range", [](Json& j) { j["Resources"][3]["UserData"][4] = 2147483648u; },
     "Resources[3].UserData[4]: 2147483648 is outside -2147483648 to 2147483647"},
    {"text_too_long", [](Json& j) { j["Resources"][1]["GameName"] = std::string(256, 'g'); },
     "Resources[1].GameName: longer than 255 characters"},
    {"description_too_long",
     [](Json& j) { j["Resources"][3]["Description"] = std::string(1024, 'd'); },
     "Resources[3].Description: longer than 1023 characters"},
    {"name_too_long", [](Json& j) { j["Resources"][2]["ResourceName"] = std::string(256, 'N'); },
     "Resources[2].ResourceName: longer than 255 characters"},
    {"not_single_byte", [](Json& j) { j["Resources"][3]["Name"] = "\xE2\x82\xAC"; },
     "Resources[3].Name: holds the character U+20AC; stored text has only U+0001 to U+00FF"},
    {"nul_character", [](Json& j) { j["Resources"][0]["SourceText"] = std::string("a\0b", 3); },
     "Resources[0].SourceText: holds a NUL character, which stored text cannot"},
    {"unknown_type", [](Json& j) { j["Resources"][2]["Type"] = "dragon"; },
     "Resources[2].Type: unknown resource type \"dragon\""},
    {"duplicate_name", [](Json& j) { j["Resources"][3]["ResourceName"] = "town"; },
     "Resources[3].ResourceName: \"town\" is already given at Resources[2].ResourceName "
     "(letter case is ignored)"},
    {"cell_data_too_long",
     [](Json& j) { j["Resources"][2]["Cells"][1234]["AttributeData"] = std::string(512, 'a'); },
     "Resources[2].Cells[1234].AttributeData: longer than 255 bytes"},
    {"cell_data_odd", [](Json& j) { j["Resources"][2]["Cells"][3]["AttributeData"] = "abc"; },
     "Resources[2].Cells[3].AttributeData: has an odd number of hex digits"},
    {"cell_data_not_hex", [](Json& j) { j["Resources"][2]["Cells"][3]["AttributeData"] = "zz"; },
     "Resources[2].Cells[3].AttributeData: holds a character that is not a hex digit"},
    {"too_few_cells", [](Json& j) { j["Resources"][2]["Cells"].erase(0); },
     "Resources[2].Cells: holds 2499 items, not 2500"},
    {"too_many_sectors",
     [](Json& j) {
         // Copies the default sector until there are 256, one more than a count stored in a single
         // byte can hold.
         Json& sectors = j["Resources"][2]["Sectors"];
         while (sectors.size() < 256) sectors.push_back(sectors[0]);
     },
     "Resources[2].Sectors: holds 256 items, not 0 to 255"},
    {"short_user_data", [](Json& j) { j["Resources"][2]["UserData"].erase(5); },
     "Resources[2].UserData: holds 5 items, not 6"},
    {"overlapping_actions",
     [](Json& j) {
         // The first action runs from 0 to 10 and the second starts at 5, so the times are in
         // order but the spans overlap.
         j["Resources"][4]["Cast"][0]["Actions"] =
             Json::parse(R"([{"ActionType": 0, "Time": 0, "Length": 10},
                             {"ActionType": 1, "Time": 5, "Length": 10}])");
     },
     "Resources[4].Cast[0].Actions[1]: overlaps the action before it"},
    {"actions_out_of_order",
     [](Json& j) {
         // The second action runs from 5 to 15 and the first from 50 to 60. They do not overlap,
         // so only the order is wrong and the message names Time.
         j["Resources"][4]["Cast"][0]["Actions"] =
             Json::parse(R"([{"ActionType": 0, "Time": 50, "Length": 10},
                             {"ActionType": 1, "Time": 5, "Length": 10}])");
     },
     "Resources[4].Cast[0].Actions[1].Time: starts before the action before it"},
    {"no_system_member", [](Json& j) { j["Resources"][4]["Cast"][0]["CastKind"] = 1; },
     "Resources[4].Cast[0].CastKind: the first member must be the system member (0)"},
    {"empty_cast", [](Json& j) { j["Resources"][4]["Cast"] = Json::array(); },
     "Resources[4].Cast: holds 0 items, not 1 to 65535"},
    {"record_too_large",
     [](Json& j) { j["Resources"][0]["SourceText"] = std::string(1100000, 'x'); },
     "Resources[0]: too large for one record (more than 1048576 bytes)"},
    {"resource_not_object", [](Json& j) { j["Resources"][1] = Json::array(); },
     "Resources[1]: must be an object, not an array"},
    {"document_not_object", [](Json& j) { j = Json::array(); }, "must be an object, not an array"},
};

class BadDocuments : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BadDocuments, FailWithOneLineNamingThePlace) {
    Json document = SmallDump();
    GetParam().Change(document);
    Json parsed;
    std::string error;
    // The changed document is written out and parsed again, so the reader gets the values a file
    // would give it. The parse must succeed even here: the fault is in the content, not in the
    // JSON. The 1,100,000-character source text also passes, as it is below the parser's own limit
    // for strings.
    ASSERT_TRUE(ParseJsonText(document.dump(2), parsed, error)) << error;
    GameDatabase database;
    DatabaseJsonReader reader;
    EXPECT_FALSE(reader.ReadDatabase(parsed, database));
    EXPECT_EQ(reader.Error(), GetParam().Error);
    // Resources read before the fault was found must not stay in the database.
    EXPECT_EQ(database.Count(), 0u);
}

// Takes the test names from the table, so an entry's Name may hold only letters, digits and
// underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Table, BadDocuments, ::testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JsonText, TextThatIsNotJsonOrRepeatsAKeyFails) {
    struct Case {
        std::string Text;
        // Only the start of the message; the library's explanation may follow it.
        std::string Error;
    };
    const Case cases[] = {
        {"{\"Reserved\": 0,", "not JSON: parse error at line 1, column 16"},
        {"", "not JSON: parse error at line 1, column 1"},
        {"{\"Reserved\": 0, \"Reserved\": 1}", "Reserved: given twice"},
        {"{\"Resources\": [{}, {\"Cast\": [{\"Name\": 1, \"Name\": 2}]}]}",
         "Resources[1].Cast[0].Name: given twice"},
        {"{\"A\": \"\xFF\"}", "not JSON: parse error at line 1, column 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Json document;
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.Text, document, error));
        EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// White space is skipped in runs, yet it still parts tokens, is kept inside
// strings, and a fault is told at its line and column in the text as written.
TEST(JsonText, WhiteSpaceRunsKeepTokensApartAndFaultsWhereTheyAre) {
    // The library's own message for a text, without its tag.
    auto libraryMessage = [](const std::string& text) {
        try {
            // If the library does accept the text, its dump is returned. That cannot equal an
            // error message, so a wrongly chosen example fails the comparison.
            const Json parsed = Json::parse(text);
            return parsed.dump();
        } catch (const Json::parse_error& e) {
            const std::string what = e.what();
            // The library starts its messages with a tag such as "[json.exception.parse_error.101]
            // ". Searching for "] " and going 2 further leaves the text after the tag.
            return "not JSON: " + what.substr(what.find("] ") + 2);
        }
    };
    const std::string notJson[] = {
        "{\n    \"A\": 1,\n    \"B\": tru\n}",
        "{\"A\": 1    2}",
        "{\"A\": tr    ue}",
        "[1,\n\n\t\t  \r\n  ,2]",
        "{\"A\": \"a\\\"   \n\"    x}",
    };
    for (const std::string& text : notJson) {
        SCOPED_TRACE(text);
        Json document;
        std::string error;
        EXPECT_FALSE(ParseJsonText(text, document, error));
        // Compares the full message, so line and column must count the white space that was
        // skipped as well.
        EXPECT_EQ(error, libraryMessage(text));
    }
    Json document;
    std::string error;
    ASSERT_TRUE(
        ParseJsonText("{ \"A\" :\n\n  \"a  \\\"   b\" ,\"B\":  [ 1 ,  2 ] }", document, error))
        << error;
    // Both runs of spaces inside the string survive, and the escaped quote between them does not
    // end it.
    EXPECT_EQ(document["A"], "a  \"   b");
    EXPECT_EQ(document["B"], Json::array({1, 2}));
}

// Plain tokens are read without the library's lexer, the others with it:
// either way the document, or the message where the text stops being JSON,
// is the library's own for the same text.
TEST(JsonText, EveryTokenReadsAsTheLibraryReadsIt) {
    // Kinds of every value, so that 1 read as a signed number shows.
    std::function<std::string(const Json&)> kinds = [&](const Json& value) {
        // The library compares numbers by value, so a signed 1 equals an unsigned 1 and == alone
        // would not tell them apart. This spells out the type numbers instead, with the items of a
        // container in brackets: [1] gives "2(6,)", where 2 is an array and 6 an unsigned number.
        // It is a std::function so that it can call itself.
        std::string out = std::to_string(static_cast<int>(value.type()));
        if (value.is_structured()) {
            out += '(';
            for (const Json& item : value) out += kinds(item) + ',';
            out += ')';
        }
        return out;
    };
    const std::string texts[] = {
        // Read without the lexer.
        "{\"A\": [0, -0, 7, -7, 123456789012345678, -123456789012345678, true, false, null]}",
        "[\"plain ~ text\x7F\", \"\", {}, [], {\"\": []}]",
        "\xEF\xBB\xBF{\"A\": 1}",
        // Read by the lexer.
        "[1234567890123456789, 18446744073709551615, 18446744073709551616, "
        "-9223372036854775808, -9223372036854775809]",
        "[1.5, -0.0, 1e5, 1E-2, 2.5e+3]",
        "[\"tab\\tquote\\\"slash\\\\\\/u\\u00e9\\ud83d\\ude00\", \"caf\xC3\xA9\"]",
        "{\"\\u0041\": \"\\u0041\"}",
        // Not JSON.
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[+1]",
        "[1e]",
        "[1e999]",
        "[tru]",
        "[truex]",
        "[nul]",
        "[1,]",
        "[,1]",
        "{\"A\" 1}",
        "{\"A\": 1,}",
        "{1: 2}",
        "{\"A\": 1",
        "[\"abc",
        "[\"a\x01\"]",
        "[\"\xFF\"]",
        "[\"\xC3\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[1] [2]",
        "[1]x",
        "[\xEF\xBB\xBF 1]",
        "\xEF\xBB{}",
        "  \xEF\xBB\xBF{}",
        "}",
        "",
        "   ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json document;
        std::string error;
        const bool read = ParseJsonText(text, document, error);
        try {
            // The library decides which branch applies: if this parse throws, the checks below it
            // are skipped and the handler compares the messages.
            const Json expected = Json::parse(text);
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(document, expected);
            EXPECT_EQ(kinds(document), kinds(expected));
        } catch (const Json::exception& e) {
            // The handler takes any library exception and not just parse errors, because a number
            // too large for a double, such as 1e999, is reported as out of range.
            const std::string what = e.what();
            EXPECT_FALSE(read);
            EXPECT_EQ(error, "not JSON: " + what.substr(what.find("] ") + 2));
        }
    }
}

// Strings at the length limit and just past it, with escapes that a quick
// look for the closing quote could take for its end.
TEST(JsonText, StringsPastTheLimitAreRefusedWhateverTheirEscapes) {
    // Built from the constant, while the message checked below holds the number itself, so a
    // change of the limit must be made in both places.
    const std::string atLimit(kMaxJsonStringLength, 'x');
    struct Case {
        const char* Name;
        std::string Text;
        bool Accepted;
    };
    // In "x\\" the second backslash is escaped by the first, so the quote after it does end the
    // string and B is a string of its own. In the case with the escaped quote first, the quote
    // belongs to the string and makes it too long. The text that never ends is refused for its
    // length, not as broken JSON.
    const Case cases[] = {
        {"at_limit", "{\"A\": \"" + atLimit + "\"}", true},
        {"past_limit", "{\"A\": \"" + atLimit + "x\"}", false},
        {"escaped_quote_first", "{\"A\": \"\\\"" + atLimit + "\"}", false},
        {"escaped_backslash_before_quote", "{\"A\": \"x\\\\\", \"B\": \"" + atLimit + "x\"}",
         false},
        {"escaped_backslash_then_short", "{\"A\": \"x\\\\\", \"B\": \"y\"}", true},
        {"unterminated_past_limit", "{\"A\": \"" + atLimit + "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Json document;
        std::string error;
        // Only the first 200 characters are shown, so that a failure does not print a string of
        // several million.
        EXPECT_EQ(ParseJsonText(c.Text, document, error), c.Accepted) << error.substr(0, 200);
        if (!c.Accepted) {
            // rfind with position 0 can match only at the start, so this tests for a prefix
            // without searching the rest.
            EXPECT_EQ(
                error.rfind("not a database: a string longer than 6291458 characters at line 1", 0),
                0u)
                << error.substr(0, 200);
        }
    }
}

TEST(JsonText, FlatValuesGoOnOneLine) {
    // An array or object that holds no other array or object stays on one line. Cells holds
    // objects, so it is opened up with one object to a line, while U and the empty E stay flat.
    // This is what makes one map cell one line of a split dump.
    const Json document = Json::parse(
        R"({"A": 1, "Cells": [{"B": 2, "C": "x"}, {"B": 3, "C": ""}], "U": [1, 2], "E": []})");
    EXPECT_EQ(JsonLines(document),
              "{\n"
              "  \"A\": 1,\n"
              "  \"Cells\": [\n"
              "    {\"B\": 2, \"C\": \"x\"},\n"
              "    {\"B\": 3, \"C\": \"\"}\n"
              "  ],\n"
              "  \"U\": [1, 2],\n"
              "  \"E\": []\n"
              "}\n");
}

// The file names of a split dump: safe everywhere, distinct ignoring case.
TEST_F(DatabaseText, SplitFilesAreSafeAndDistinctIgnoringCase) {
    GameDatabase database;
    const std::string longName(255, 'L');
    // The first two names are an accented letter in both cases, which Add accepts as different
    // names. CON is a device name on Windows, and "(unnamed)" is what an empty name is written as,
    // so a resource really called that needs an escape. The last two names share 254 letters and
    // differ in the final one.
    for (const std::string& name :
         {std::string("CAF\xC9"), std::string("CAF\xE9"), std::string(""), std::string(""),
          std::string("CON"), std::string("a/b"), std::string(".."), std::string("(unnamed)"),
          std::string("DARK FOREST"), std::string("END."), std::string("100%"), longName,
          longName.substr(0, 254) + "M"}) {
        auto wav = std::make_unique<WavResource>();
        wav->SetResourceName(name);
        ASSERT_TRUE(database.Add(std::move(wav))) << name;
    }
    database.Add(std::make_unique<MapResource>());
    const std::vector<std::string> files = SplitDumpFiles(database);
    ASSERT_EQ(files.size(), database.Count());
    std::set<std::string> lower;
    // A file name may hold spaces and dots inside but neither begin nor end with one, and other
    // characters appear as % and two hex digits. That is why "END." becomes END%2E and ".."
    // becomes %2E%2E.
    const std::regex safe(
        R"((map|wav)/[A-Za-z0-9_%()~-][A-Za-z0-9_%()~ .-]*[A-Za-z0-9_%()~-]\.json)");
    for (const std::string& file : files) {
        EXPECT_TRUE(std::regex_match(file, safe)) << file;
        // The folder part is 4 characters, "map/" or "wav/", so at most 120 are left for the file
        // name with its extension, although the longest resource names here have 255.
        EXPECT_LE(file.size(), 4 + 120u) << file;
        // Each lower-case form must be new, so no two files fall together on a file system that
        // ignores case.
        EXPECT_TRUE(lower.insert(LowerAscii(file)).second) << file;
    }
    EXPECT_EQ(files[0], "wav/CAF%C9.json");
    EXPECT_EQ(files[1], "wav/CAF%E9.json");
    EXPECT_EQ(files[2], "wav/(unnamed).json");
    EXPECT_EQ(files[3], "wav/(unnamed)~2.json");
    EXPECT_EQ(files[4], "wav/%43ON.json");
    EXPECT_EQ(files[5], "wav/a%2Fb.json");
    EXPECT_EQ(files[6], "wav/%2E%2E.json");
    EXPECT_EQ(files[7], "wav/%28unnamed%29.json");
    EXPECT_EQ(files[8], "wav/DARK FOREST.json");
    EXPECT_EQ(files[9], "wav/END%2E.json");
    EXPECT_EQ(files[10], "wav/100%25.json");
    EXPECT_NE(files[11], files[12]);  // cut to the same length, told apart by their hashes
    EXPECT_EQ(files[13], "map/(unnamed).json");

    const Bytes original = Saved(database);
    ExpectBothLayoutsRebuild(database, original);
}

TEST_F(DatabaseText, OneCellChangedIsOneLineChanged) {
    GameDatabase database;
    AddEveryKind(database);
    const fs::path split = dir_ / "split";
    std::string error;
    ASSERT_TRUE(WriteSplitDump(database, split, error)) << error;
    auto lines = [](const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    };
    const std::vector<std::string> before = lines(split / "map/Town.json");
    const std::vector<std::string> scriptsBefore = lines(split / "scripts/GAME_SCRIPTS.json");
    // Find ignores letter case, so "TOWN" gives the map whose file is Town.json. AddEveryKind set
    // this cell's ground tile to 7 + 1 = 8.
    static_cast<MapResource*>(database.Find("TOWN"))->Cell(7, 3).GroundTile = 999;
    auto* scripts = static_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    // Replaces "SUB" at the start of the source. The check for one changed line holds only if the
    // script is written line by line and not as one long string.
    scripts->SourceText->replace(0, 3, "FUNCTION");
    ASSERT_TRUE(WriteSplitDump(database, split, error)) << error;
    for (const auto& [was, now] :
         {std::pair(before, lines(split / "map/Town.json")),
          std::pair(scriptsBefore, lines(split / "scripts/GAME_SCRIPTS.json"))}) {
        // Line counts must agree first, since the loop compares by position and indexes both lists
        // with the same number.
        ASSERT_EQ(was.size(), now.size());
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (was[i] != now[i]) changed.push_back(now[i]);
        }
        ASSERT_EQ(changed.size(), 1u);
    }
    // Cells are stored row by row: cell (7, 3) is the 158th line of Cells.
    const std::vector<std::string> after = lines(split / "map/Town.json");
    const auto cells = std::find(after.begin(), after.end(), "  \"Cells\": [");
    ASSERT_LT(cells + 1 + 3 * 50 + 7, after.end());
    EXPECT_NE(cells[1 + 3 * 50 + 7].find("\"GroundTile\": 999"), std::string::npos);

    // A resource removed from the database leaves the dump with it.
    ASSERT_TRUE(database.Remove("SWORD"));
    // Writes over the existing folder. The file of the removed resource has to go as well, because
    // the reader refuses a dump with a file that the index does not list.
    ASSERT_TRUE(WriteSplitDump(database, split, error)) << error;
    EXPECT_FALSE(fs::exists(split / "object/SWORD.json"));
    EXPECT_EQ(Loaded(split), Saved(database));
}

TEST_F(DatabaseText, BadSplitDumpsNameTheFile) {
    GameDatabase database;
    AddEveryKind(database);
    const fs::path split = dir_ / "split";
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::string Error;
    };
    // Replaces the first occurrence of from in one file of the dump. If the text is not found, the
    // ASSERT leaves only this lambda, but the test is already marked as failed.
    auto edit = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(split / file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(split / file, std::ios::binary) << text;
    };
    const std::string index = (split / "database.json").string();
    const fs::path outside = split.parent_path() / "outside.json";
    const fs::path outsideFolder = split.parent_path() / "outside";
    // Each Change works on a dump freshly written by the loop below. Expected messages start with
    // the path of the file at fault: the index for a bad listing, the resource's own file for bad
    // content.
    const Case cases[] = {
        {"escaping_file", [&] { edit("database.json", "\"map/Town.json\"", "\"map/../x.json\""); },
         index + ": Resources[2].File: must be \"map/NAME.json\", not \"map/../x.json\""},
        {"other_folder", [&] { edit("database.json", "\"map/Town.json\"", "\"npc/ORC.json\""); },
         index + ": Resources[2].File: must be \"map/NAME.json\", not \"npc/ORC.json\""},
        {"listed_twice",
         [&] {
             // The wav entry is pointed at npc/orc.json, while the index already lists
             // npc/ORC.json for the npc at Resources[5]. The two differ only in case and still
             // count as the same file.
             edit("database.json",
                  R"({"Type": "wav", "ResourceName": "CLICK", "File": "wav/CLICK.json"})",
                  R"({"Type": "npc", "ResourceName": "CLICK", "File": "npc/orc.json"})");
         },
         index + ": Resources[7].File: \"npc/orc.json\" is listed twice"},
        {"unlisted_file", [&] { std::ofstream(split / "skill/LOST.json") << "{}"; },
         (split / "skill/LOST.json").string() + ": not listed in database.json"},
        {"missing_file", [&] { fs::remove(split / "wav/CLICK.json"); },
         (split / "wav/CLICK.json").string() + ": No such file or directory"},
        {"fifo_file",
         [&] {
             // Opening a FIFO for reading normally waits until someone writes to it, so the reader
             // has to look at the kind of file before it opens it; otherwise this test would hang.
             fs::remove(split / "wav/CLICK.json");
             ASSERT_EQ(::mkfifo((split / "wav/CLICK.json").c_str(), 0600), 0);
         },
         (split / "wav/CLICK.json").string() + ": not a file or folder of the dump"},
        // Links, whether to a file outside the dump or to one inside it.
        {"linked_file",
         [&] {
             // The content behind the link is the unchanged, valid file, so the link itself is the
             // only reason for the refusal.
             fs::rename(split / "wav/CLICK.json", outside);
             fs::create_symlink(outside, split / "wav/CLICK.json");
         },
         (split / "wav/CLICK.json").string() + ": a symbolic link, not part of the dump"},
        {"linked_folder",
         [&] {
             // The loop clears split and outside.json but not this folder, and rename fails onto a
             // folder that is not empty.
             fs::remove_all(outsideFolder);
             fs::rename(split / "wav", outsideFolder);
             fs::create_directory_symlink(outsideFolder, split / "wav");
         },
         (split / "wav").string() + ": a symbolic link, not part of the dump"},
        {"linked_index",
         [&] {
             fs::rename(split / "database.json", outside);
             fs::create_symlink(outside, split / "database.json");
         },
         index + ": a symbolic link, not a file"},
        // Anything the index does not account for, whatever its case or depth.
        {"upper_case_extension", [&] { std::ofstream(split / "map/EXTRA.JSON") << "{}"; },
         (split / "map/EXTRA.JSON").string() + ": not listed in database.json"},
        {"deeper_file",
         [&] {
             // The message names the folder and not the file in it.
             fs::create_directory(split / "map/sub");
             std::ofstream(split / "map/sub/X.json") << "{}";
         },
         (split / "map/sub").string() + ": not listed in database.json"},
        {"other_folder_in_dump",
         [&] {
             fs::create_directory(split / "bogus");
             std::ofstream(split / "bogus/X.json") << "{}";
         },
         (split / "bogus").string() + ": not listed in database.json"},
        {"other_file_in_dump", [&] { std::ofstream(split / "notes.txt") << "x"; },
         (split / "notes.txt").string() + ": not listed in database.json"},
        {"name_differs", [&] { edit("skill/HEAL.json", "\"HEAL\"", "\"HEALING\""); },
         (split / "skill/HEAL.json").string() +
             ": ResourceName: \"HEALING\" but the index lists it as \"HEAL\""},
        {"bad_field", [&] { edit("map/Town.json", "\"GroundTile\": 1,", "\"GroundTile\": -1,"); },
         (split / "map/Town.json").string() + ": Cells[0].GroundTile: -1 is outside 0 to 65535"},
        {"not_json", [&] { edit("class/WARRIOR.json", "{", "{{"); },
         (split / "class/WARRIOR.json").string() + ": not JSON: parse error at line 1, column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(split);
        fs::remove(outside);
        std::string error;
        ASSERT_TRUE(WriteSplitDump(database, split, error)) << error;
        {
            // Shows that the dump loads before the change, so the failure afterwards is due to the
            // change alone.
            GameDatabase intact;
            ASSERT_TRUE(ReadDatabaseText(split, intact, error)) << error;
        }
        c.Change();
        GameDatabase loaded;
        EXPECT_FALSE(ReadDatabaseText(split, loaded, error));
        // Compares only the start, since messages taken from the JSON library go on after the
        // column.
        EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << error;
        EXPECT_EQ(loaded.Count(), 0u);
    }
}

// The dump written resource by resource is the document's text exactly.
TEST_F(DatabaseText, StreamedDumpIsTheDocumentsText) {
    GameDatabase empty;
    GameDatabase every;
    AddEveryKind(every);
    every.Reserved = 7;
    every.IndexCounter = 12;
    for (const GameDatabase* database : {&empty, &every}) {
        std::string streamed;
        std::size_t pieces = 0;
        // The callback gets the text in pieces, in order, and its result tells the writer whether
        // to go on. Joined together, the pieces must equal the document's own dump with a newline
        // after it.
        ASSERT_TRUE(WriteDatabaseJson(*database, [&](std::string_view text) {
            streamed += text;
            ++pieces;
            return true;
        }));
        EXPECT_EQ(streamed, DatabaseToJson(*database).dump(2) + "\n");
        // At least one piece per resource, so the text of the full database does not arrive as a
        // single block.
        EXPECT_GE(pieces, database->Count());
    }
    // A failed write stops it.
    std::size_t calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2). A count of exactly 2 shows
    // that nothing more is written after the refusal.
    EXPECT_FALSE(WriteDatabaseJson(every, [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2u);
}

// What the text form refuses however it is built, and the near misses that
// keep loading.
TEST_F(DatabaseText, HostileDocumentsAreRefusedAndNearMissesLoad) {
    GameDatabase database;
    AddEveryKind(database);
    const std::string good = DatabaseToJson(database).dump(2) + "\n";
    const Bytes expected = Saved(database);
    const fs::path file = dir_ / "hostile.json";
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    // The first resource object holds an extra field after its type.
    const std::size_t firstType = good.find("\"Type\"");
    ASSERT_NE(firstType, std::string::npos);
    auto insideResource = [&](const std::string& fields) {
        // Puts the fields in front of the first resource's "Type" key. They must end with a comma
        // and a space so that the document stays valid JSON.
        std::string text = good;
        text.insert(firstType, fields);
        return text;
    };
    // K0 to K255 are the 256 fields allowed, so K256 is the first one too many and the one the
    // message names.
    std::string manyKeys;
    for (int i = 0; i < 300; ++i) manyKeys += "\"K" + std::to_string(i) + "\": 0, ";
    // Makes an array of 1,100,001 zeros. The message names item 1048574, the 1,048,575th; that
    // fits a limit of 1,048,576 values if the resource object and the array itself count as one
    // each.
    std::string manyValues = "\"Zzz\": [";
    for (int i = 0; i < 1100000; ++i) manyValues += "0,";
    manyValues += "0], ";
    std::string deep = "\"Zzz\": " + std::string(40, '[') + std::string(40, ']') + ", ";
    struct Case {
        const char* Name;
        std::string Text;
        std::string Error;  // after the file's name
    };
    // Errors are given without the file's path, which the loop puts in front. The long string has
    // 7 * 1048576 = 7340032 characters, and column 24 is where its opening quote stands. The
    // refusals cover text after the end of the document, unknown fields, excess in number or
    // depth, and a file with nothing in it.
    const Case refused[] = {
        {"nul_then_more", good + std::string(1, '\0') + "{}", ": not JSON: a NUL byte at line"},
        {"trailing_word", good + "x", ": not JSON: parse error at line"},
        {"unknown_top_field", "{\"Zzz\": [1, 2, 3], \"Reserved\": 0}", ": Zzz: unknown field"},
        {"many_keys", insideResource(manyKeys),
         ": Resources[0].K256: more than 256 fields, more than any object of a database has"},
        {"many_values", insideResource(manyValues),
         ": Resources[0].Zzz[1048574]: too many values for one record (more than 1048576)"},
        {"deep", insideResource(deep), ": Resources[0].Zzz"},
        {"resource_not_object", "{\"Resources\": [1]}", ": Resources[0]: expected an object"},
        {"long_string", "{\"Resources\": [{\"Zzz\": \"" + std::string(7 * 1048576, 'x') + "\"}]}",
         ": not a database: a string longer than 6291458 characters at line 1, column 24"},
        {"empty", "", ": empty file, not JSON"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Name);
        write(c.Text);
        GameDatabase loaded;
        std::string error;
        EXPECT_FALSE(ReadDatabaseText(file, loaded, error));
        const std::string want = file.string() + c.Error;
        EXPECT_EQ(error.substr(0, want.size()), want) << error.substr(0, 300);
        // The message must stay on one line even when the document holds line breaks or a NUL.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(loaded.Count(), 0u);
    }
    // Keys in another order at every level, and white space after the end.
    Json reordered = Json::object();
    const Json original = DatabaseToJson(database);
    for (auto it = original.rbegin(); it != original.rend(); ++it) {
        if (it.key() != "Resources") {
            reordered[it.key()] = it.value();
            continue;
        }
        // The fields of each resource are turned round, but the resources keep their order,
        // because that is the order of the records in the saved file. Json is the ordered variant,
        // so keys are written in the order in which they are put in.
        Json resources = Json::array();
        for (const Json& resource : it.value()) {
            Json backwards = Json::object();
            for (auto field = resource.rbegin(); field != resource.rend(); ++field) {
                backwards[field.key()] = field.value();
            }
            resources.push_back(std::move(backwards));
        }
        reordered["Resources"] = std::move(resources);
    }
    // The reordered document is also dumped without an indent, so it is a single line.
    for (const std::string& text : {good + " \n\t\r\n ", reordered.dump()}) {
        write(text);
        EXPECT_EQ(Loaded(file), expected);
    }
}

// The parse is linear: one object with 300,000 keys is refused in about
// the time a valid document of the same size takes, not in hours.
TEST(JsonText, ManyKeysAreRefusedInLinearTime) {
    std::string hostile = "{\"Resources\": [{";
    // All the keys go into one object and are all different, so a check that compared each key
    // with those before it would need some 45 thousand million comparisons.
    for (int i = 0; i < 300000; ++i) hostile += "\"K" + std::to_string(i) + "\": 0, ";
    hostile += "\"Type\": \"map\"}]}";
    // As many keys, in objects of a size a database has.
    std::string valid = "{\"Resources\": [";
    for (int i = 0; i < 300000; ++i) {
        // Starts a new object at every hundredth key, which gives 3000 objects with the keys K0 to
        // K99. Each stays well below the limit of 256 fields.
        valid += (i % 100 == 0 ? (i == 0 ? "{" : "}, {") : ", ") + std::string("\"K") +
                 std::to_string(i % 100) + "\": " + std::to_string(i);
    }
    valid += "}]}";
    // The valid text may be at most 1000 bytes shorter than the other, so its time is a fair
    // measure for it.
    ASSERT_GE(valid.size() + 1000, hostile.size());
    auto seconds = [](const std::string& text, bool accepted) {
        // steady_clock does not jump when the system time is set, so the difference is the time
        // that passed.
        const auto start = std::chrono::steady_clock::now();
        Json document;
        std::string error;
        EXPECT_EQ(ParseJsonText(text, document, error), accepted) << error;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The valid document is timed on the same machine in the same run, so the bound scales with
    // its speed. The factor of 3 and the extra half second leave room for noise.
    const double validTime = seconds(valid, true);
    const double hostileTime = seconds(hostile, false);
    // A check linear per key takes thousands of times as long here.
    EXPECT_LT(hostileTime, 3 * validTime + 0.5) << hostileTime << " s against " << validTime;
}

}  // namespace
}  // namespace tarn
