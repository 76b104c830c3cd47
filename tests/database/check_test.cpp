// The Checks: every message text and the order of the lookups.
#include <gtest/gtest.h>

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
#include "database/script_builder.h"
#include "test_support.h"

namespace tarn {
namespace {

using Lines = std::vector<std::string>;

// Adds a resource of type T and returns a reference for filling in its fields. The reference stays
// good after the move, because only ownership passes to the database and the object keeps its
// address. The name must be new, since Add refuses a duplicate. The default index 0xFFFF means
// that the resource has none yet.
template <typename T>
T& AddNamed(GameDatabase& database, const std::string& name, std::uint16_t index = 0xFFFF) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(name);
    resource->Index = index;
    T& ref = *resource;
    EXPECT_TRUE(database.Add(std::move(resource)));
    return ref;
}

// A new database holding GAME_OPTIONS and GAME_SCRIPTS, with two compiled functions. A function's
// place in that table is the script index the lookups return, so ADDTWO is 0 and MAIN is 1.
class Checking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NewDatabase(database_));
        scripts_ = dynamic_cast<ScriptsResource*>(database_.Find("GAME_SCRIPTS"));
        // The worked example: ADDTWO takes 2 and returns a value, MAIN takes 1.
        scripts_->Compiled.SetFunctions({{"ADDTWO", 0, 2, 1}, {"MAIN", 40, 1, 0}});
    }
    // Messages are appended and never cleared here. A test that checks twice has to empty errors_
    // itself before the second run.
    bool Check(Resource& resource) {
        return resource.Check(
            database_, [this](const std::string& t) { progress_.push_back(t); },
            [this](const std::string& t) { errors_.push_back(t); });
    }
    GameDatabase database_;
    // Points at a resource that database_ holds, so it must not be used once GAME_SCRIPTS has been
    // removed.
    ScriptsResource* scripts_ = nullptr;
    Lines progress_;
    Lines errors_;
};

TEST_F(Checking, FindIgnoresCaseAndEmptyNames) {
    EXPECT_EQ(database_.Find(""), nullptr);
    EXPECT_EQ(database_.Find("game_options"), database_.Find("GAME_OPTIONS"));
    EXPECT_NE(database_.Find("Game_Scripts"), nullptr);
    auto duplicate = std::make_unique<SkillResource>();
    // Differs from GAME_OPTIONS only in case, which is enough for a clash. The count therefore
    // stays at the two resources of a new database.
    duplicate->SetResourceName("game_Options");
    EXPECT_FALSE(database_.Add(std::move(duplicate)));
    EXPECT_EQ(database_.Count(), 2u);
}

TEST_F(Checking, RenamesKeepTheIndexTrue) {
    SkillResource& skill = AddNamed<SkillResource>(database_, "HEAL");
    // A refused rename must leave the old name in force.
    EXPECT_FALSE(skill.SetResourceName("game_scripts"));
    EXPECT_EQ(skill.ResourceName(), "HEAL");
    EXPECT_TRUE(skill.SetResourceName("heal"));  // only the case changes
    EXPECT_TRUE(skill.SetResourceName("CURE"));
    // The rename has to take the old name out of the lookup as well as put the new one in, or HEAL
    // would still lead to this resource.
    EXPECT_EQ(database_.Find("HEAL"), nullptr);
    EXPECT_EQ(database_.Find("cure"), &skill);
    EXPECT_TRUE(database_.Remove("Cure"));
    EXPECT_EQ(database_.Find("CURE"), nullptr);
    EXPECT_FALSE(database_.Remove("CURE"));
    EXPECT_FALSE(database_.Remove(""));
}

TEST_F(Checking, ResolveReference) {
    AddNamed<ImageResource>(database_, "PIC", 7);
    AddNamed<SkillResource>(database_, "NEWSKILL");
    const ErrorCallback report = [this](const std::string& t) { errors_.push_back(t); };
    // Starts as true so that the first call, which must report false, shows that the flag is
    // really written.
    bool found = true;
    // An empty name means that no reference was made: nothing is found, yet no error is reported.
    EXPECT_EQ(database_.ResolveReference("", ResourceType::Skill, report, &found), 0xFFFF);
    EXPECT_FALSE(found);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(database_.ResolveReference("pic", ResourceType::Image, report, &found), 7);
    EXPECT_TRUE(found);
    // PIC exists and has index 7, but it is an image. The wrong type gives 0xFFFF and a message
    // different from that for a missing name.
    EXPECT_EQ(database_.ResolveReference("PIC", ResourceType::Skill, report, &found), 0xFFFF);
    EXPECT_FALSE(found);
    EXPECT_EQ(database_.ResolveReference("NOPE", ResourceType::Skill, report, &found), 0xFFFF);
    // An inactive resource is found but has no index yet.
    EXPECT_EQ(database_.ResolveReference("NEWSKILL", ResourceType::Skill, report, &found), 0xFFFF);
    // Both a missing resource and one without an index give 0xFFFF; this flag is what tells them
    // apart.
    EXPECT_TRUE(found);
    EXPECT_EQ(errors_, (Lines{"\"PIC\" is not a valid skill resource!",
                              "\"NOPE\" is not a valid resource!"}));
}

// The number passed is the parameter count the caller needs, and the flag says whether a value
// must be returned. A wrong signature is reported but still yields the script's index; a name that
// cannot be found yields 0xFFFF.
TEST_F(Checking, ScriptReferences) {
    const ErrorCallback report = [this](const std::string& t) { errors_.push_back(t); };
    EXPECT_EQ(database_.CheckScriptReference("main", 1, false, report), 1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(database_.CheckScriptReference("MAIN", 2, false, report), 1);
    EXPECT_EQ(database_.CheckScriptReference("ADDTWO", 2, false, report), 0);
    EXPECT_EQ(database_.CheckScriptReference("MAIN", 1, true, report), 1);
    EXPECT_EQ(database_.CheckScriptReference("ABS", 1, true, report), 0xFFFF);
    // No name, no message: the expected list below has nothing for this call.
    EXPECT_EQ(database_.CheckScriptReference("", 1, true, report), 0xFFFF);
    EXPECT_EQ(errors_,
              (Lines{"Script \"MAIN\" must accept 2 parameters!",
                     "Script \"ADDTWO\" cannot have a return value!",
                     "Script \"MAIN\" must return a value!", "\"ABS\" is not a valid script!"}));
    errors_.clear();
    // Without the scripts resource there is no function table, so even MAIN becomes an unknown
    // name instead of a failure of another kind.
    database_.Remove("GAME_SCRIPTS");
    EXPECT_EQ(database_.CheckScriptReference("MAIN", 1, false, report), 0xFFFF);
    EXPECT_EQ(errors_, (Lines{"\"MAIN\" is not a valid script!"}));
}

TEST_F(Checking, NewDatabaseHasNoErrors) {
    // Only the options resource reports progress; the scripts resource has no source here and
    // stays silent.
    for (const auto& resource : database_.Resources()) EXPECT_TRUE(Check(*resource));
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(progress_, (Lines{"Checking Options Resource \"GAME_OPTIONS\""}));
}

TEST_F(Checking, OptionsResolveInOrder) {
    auto& options = *dynamic_cast<OptionsResource*>(database_.Find("GAME_OPTIONS"));
    AddNamed<MapResource>(database_, "M");
    AddNamed<ImageResource>(database_, "TILES", 3);
    AddNamed<WavResource>(database_, "STEP", 9);
    AddNamed<ShowResource>(database_, "INTRO", 4);
    // M is a map, so this reference fails by type, while NOWAV below fails because nothing has
    // that name.
    options.TileImage = "M";
    options.SkillImage = "TILES";
    options.ClickWav = "NOWAV";
    options.IntroShow = "INTRO";
    // Every script slot gets a name made from its position, so the error messages spell out the
    // order in which the slots are looked up.
    for (int i = 0; i < kOptionsScriptCount; ++i)
        options.ScriptNames[i] = "S" + std::to_string(i + 1);
    // These two slots drop out of the errors, which is why S2 and S19 are absent from the expected
    // list. One is empty and the other names MAIN, whose one parameter and missing return value
    // suit PlayerSpawn.
    options.Script(OptionsScript::ServerLoad) = "";
    options.Script(OptionsScript::PlayerSpawn) = "MAIN";
    options.ResizeTileTable(2);
    options.TileTable[1].Wav = "STEP";
    EXPECT_FALSE(Check(options));
    EXPECT_EQ(progress_, (Lines{"Checking Options Resource \"GAME_OPTIONS\""}));
    Lines expected = {"\"M\" is not a valid image resource!", "\"NOWAV\" is not a valid resource!"};
    // The lookup order is not the slot order: 3 comes before 1, and 26 comes after 28. Sorting
    // this list would break the comparison.
    for (int number : {3,  1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20,
                       21, 22, 23, 24, 25, 27, 28, 26, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}) {
        expected.push_back("\"S" + std::to_string(number) + "\" is not a valid script!");
    }
    EXPECT_EQ(errors_, expected);
    EXPECT_EQ(options.TileImageIndex, 0xFFFF);
    // References that resolve are stored even though the check as a whole fails.
    EXPECT_EQ(options.SkillImageIndex, 3);
    EXPECT_EQ(options.IntroShowIndex, 4);
    EXPECT_EQ(options.ScriptIndex(OptionsScript::PlayerSpawn), 1);
    EXPECT_EQ(options.TileTable[1].WavIndex, 9);
    EXPECT_EQ(options.TileTable[0].WavIndex, 0xFFFF);
}

TEST_F(Checking, ClassNeedsSpritesAndSkills) {
    auto& cls = AddNamed<ClassResource>(database_, "WARRIOR");
    // Both sprites are still empty. The lookup itself says nothing about an empty name, so only
    // the message that a sprite is required appears.
    EXPECT_FALSE(Check(cls));
    EXPECT_EQ(progress_, (Lines{"Checking Class Resource \"WARRIOR\""}));
    EXPECT_EQ(errors_,
              (Lines{"Valid Male Sprite Image Required!", "Valid Female Sprite Image Required!"}));
    errors_.clear();
    AddNamed<ImageResource>(database_, "WM", 1);
    AddNamed<SkillResource>(database_, "SWORD", 2);
    cls.MaleSprite = "WM";
    cls.FemaleSprite = "SWORD";
    // One valid skill, one empty name and one image. The empty name gives just the required
    // message, while the image gives the type message first and then the required one.
    cls.StartingSkills = {{"SWORD", 0xFFFF, 3}, {"", 0xFFFF, 1}, {"WM", 0xFFFF, 2}};
    EXPECT_FALSE(Check(cls));
    EXPECT_EQ(errors_,
              (Lines{"\"SWORD\" is not a valid image resource!",
                     "Valid Female Sprite Image Required!", "Valid Skill Resource Required!",
                     "\"WM\" is not a valid skill resource!", "Valid Skill Resource Required!"}));
    EXPECT_EQ(cls.MaleSpriteIndex, 1);
    EXPECT_EQ(cls.StartingSkills[0].SkillIndex, 2);
}

// An untargeted skill needs two parameters and a return value from both scripts. ADDTWO fits,
// while MAIN breaks both rules and so earns two messages.
TEST_F(Checking, SkillSignatureDependsOnTargetable) {
    auto& skill = AddNamed<SkillResource>(database_, "HEAL");
    skill.ActivateScript = "ADDTWO";
    skill.LookScript = "MAIN";
    EXPECT_FALSE(Check(skill));
    EXPECT_EQ(errors_, (Lines{"Script \"MAIN\" must accept 2 parameters!",
                              "Script \"MAIN\" must return a value!"}));
    errors_.clear();
    // The flag raises the parameters needed by ActivateScript from two to four, so ADDTWO,
    // accepted a moment ago, now fails. Its index 0 is stored all the same.
    skill.Flags = SkillResource::kTargetable;
    skill.LookScript = "";
    EXPECT_FALSE(Check(skill));
    EXPECT_EQ(errors_, (Lines{"Script \"ADDTWO\" must accept 4 parameters!"}));
    EXPECT_EQ(skill.ActivateScriptIndex, 0);
    EXPECT_EQ(skill.LookScriptIndex, 0xFFFF);
}

TEST_F(Checking, NpcSpriteAndScriptOrder) {
    auto& npc = AddNamed<NpcResource>(database_, "ORC");
    // The letters follow the order in which the check looks the scripts up, so a changed order
    // shows as swapped messages.
    npc.SeeScript = "A";
    npc.DieScript = "B";
    npc.SpawnScript = "C";
    npc.DestroyScript = "D";
    npc.AttackScript = "E";
    npc.HearScript = "F";
    npc.RecvScript = "G";
    npc.LookScript = "H";
    EXPECT_FALSE(Check(npc));
    EXPECT_EQ(progress_, (Lines{"Checking NPC Resource \"ORC\""}));
    Lines expected = {"Valid Sprite Image Required!"};
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        expected.push_back("\"" + std::string(name) + "\" is not a valid script!");
    }
    EXPECT_EQ(errors_, expected);
    errors_.clear();
    AddNamed<ImageResource>(database_, "ORCPIC", 5);
    npc.Sprite = "ORCPIC";
    // Clears every script except RecvScript, so that any error left can only come from that one.
    npc.SeeScript = npc.DieScript = npc.SpawnScript = npc.DestroyScript = "";
    npc.AttackScript = npc.HearScript = npc.LookScript = "";
    npc.RecvScript = "ADDTWO";  // needs 4 parameters and a value
    EXPECT_FALSE(Check(npc));
    EXPECT_EQ(errors_, (Lines{"Script \"ADDTWO\" must accept 4 parameters!"}));
    EXPECT_EQ(npc.SpriteIndex, 5);
    EXPECT_EQ(npc.RecvScriptIndex, 0);
}

// The letters again mark the lookup order. LookScript is assigned third here but named G, because
// it is checked last.
TEST_F(Checking, ObjectScriptOrderAndSignatures) {
    auto& object = AddNamed<ObjectResource>(database_, "SWORD");
    object.SpawnScript = "A";
    object.DestroyScript = "B";
    object.LookScript = "G";
    object.ActivateScript = "C";
    object.DeactivateScript = "D";
    object.GetScript = "E";
    object.DropScript = "F";
    EXPECT_FALSE(Check(object));
    EXPECT_EQ(progress_, (Lines{"Checking Object Resource \"SWORD\""}));
    Lines expected;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
        expected.push_back("\"" + std::string(name) + "\" is not a valid script!");
    }
    EXPECT_EQ(errors_, expected);
}

TEST_F(Checking, ScriptsWithoutSourceDoNothingAndWithoutBuilderFail) {
    EXPECT_TRUE(Check(*scripts_));
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(progress_.empty());
    // Source text makes a builder necessary, and this fixture has not installed one.
    scripts_->SourceText = "SUB MAIN(A)\rEND SUB";
    EXPECT_FALSE(Check(*scripts_));
    EXPECT_EQ(errors_, (Lines{"Unable to compile the scripts: no script compiler is available!"}));
}

// Stands in for a compiler and leaves a trace of what it was given: the temporary directory goes
// into the progress text and the database's size into Count. It also replaces the function table,
// so a later lookup shows whether its result is used.
struct FakeBuilder : ScriptBuilder {
    bool Build(ScriptsResource& scripts, const GameDatabase& database,
               const ProgressCallback& progress, const ErrorCallback&,
               const std::filesystem::path& temporaryDirectory) override {
        Report(progress, "building in " + temporaryDirectory.string());
        Count = database.Count();
        scripts.Compiled.SetFunctions({{"ONLY", 0, 0, 0}});
        return true;
    }
    std::size_t Count = 0;
};

TEST_F(Checking, ScriptsCheckRunsTheInstalledBuilder) {
    FakeBuilder builder;
    // The database is given only a pointer, so the builder has to be alive whenever the scripts
    // are checked.
    database_.SetScriptBuilder(&builder);
    database_.SetTemporaryDirectory("/tmp/build");
    // Empty source text still reaches the builder.
    scripts_->SourceText = "";
    EXPECT_TRUE(Check(*scripts_));
    EXPECT_EQ(progress_, (Lines{"building in /tmp/build"}));
    EXPECT_EQ(builder.Count, 2u);
    // ONLY is now first in the table, hence 0. A null callback is accepted here, where there is
    // nothing to report.
    EXPECT_EQ(database_.CheckScriptReference("only", 0, false, nullptr), 0);
}

// Attribute data holds resource names, and the check derives resolved data in which a name and its
// NUL give way to a two-byte index, low byte first. Cells are visited row by row, after the exits
// and the map's own scripts and before the sectors.
TEST_F(Checking, MapExitsScriptsCellsAndSectorsInOrder) {
    auto& map = AddNamed<MapResource>(database_, "TOWN", 21);
    AddNamed<ObjectResource>(database_, "SWORD", 30);
    AddNamed<NpcResource>(database_, "ORC", 31);
    AddNamed<WavResource>(database_, "BIRD", 32);
    AddNamed<MidiResource>(database_, "TUNE", 33);
    // A map may lead to itself; the exit resolves to its own index, 21.
    map.UpExit = "TOWN";
    map.LeftExit = "NOWHERE";
    map.SayScript = "ADDTWO";      // 2 parameters and a value: fine
    map.LookScript = "MAIN";       // must return a value
    map.Cell(2, 0).Attribute = 1;  // warp to a missing map
    map.SetAttributeData(2, 0, {5, 6, 'G', 'O', 'N', 'E', 0});
    map.Cell(1, 0).Attribute = 1;  // warp with an empty name, stored before (2, 0)
    map.SetAttributeData(1, 0, {1, 2, 0});
    map.Cell(0, 1).Attribute = 3;  // object, second row
    // The first six bytes are carried over unchanged and the name SWORD becomes 30, 0.
    map.SetAttributeData(0, 1, {0x10, 0, 0, 0, 0x20, 0, 'S', 'W', 'O', 'R', 'D', 0});
    map.Cell(1, 1).Attribute = 4;
    map.SetAttributeData(1, 1, {7, 0, 'O', 'R', 'C', 0});
    map.Cell(2, 1).Attribute = 6;
    // This attribute holds no name, so its three bytes are copied as they are.
    map.SetAttributeData(2, 1, {9, 8, 7});
    map.Cell(3, 1).Attribute = 7;
    map.SetAttributeData(3, 1, {4, 'B', 'I', 'R', 'D', 0});
    map.Cell(4, 1).Attribute = 8;
    map.SetAttributeData(4, 1, {'M', 'A', 'I', 'N', 0});
    map.Cell(5, 1).Attribute = 8;
    map.SetAttributeData(5, 1, {'N', 'O', 0});
    map.Cell(6, 1).Attribute = 2;  // door
    // Old resolved data is planted here to show that the check clears it for a door.
    map.SetResolvedData(6, 1, {1, 2});
    map.Cell(7, 1).Attribute = 3;  // object data without its name's NUL
    map.SetAttributeData(7, 1, {1, 2, 3, 4, 5, 6, 'X'});
    map.Cell(8, 1).Attribute = 6;  // light with too little data
    map.SetAttributeData(8, 1, {1});
    map.Cell(9, 1).Attribute = 200;  // no meaning
    map.SetAttributeData(9, 1, {1});
    // A map has one sector from the start; AddSector makes the second.
    map.Sectors[0]->Midi = "TUNE";
    map.AddSector()->Midi = "BIRD";
    // The join script must take one parameter and return nothing, so ADDTWO is wrong twice, yet
    // its index is stored below.
    map.Sectors[1]->JoinScript = "ADDTWO";
    EXPECT_FALSE(Check(map));
    EXPECT_EQ(progress_, (Lines{"Checking Map Resource \"TOWN\""}));
    // The order of the messages is part of what is tested. The lone warp message belongs to cell
    // (1, 0), whose name is empty; cell (2, 0) adds the line about GONE before its own. The two
    // corrupted entries come from cells (7, 1) and (8, 1), and the unknown attribute 200 reports
    // nothing.
    EXPECT_EQ(errors_,
              (Lines{"\"NOWHERE\" is not a valid resource!", "Script \"MAIN\" must return a value!",
                     "Warp Attribute Requires Valid Map!", "\"GONE\" is not a valid resource!",
                     "Warp Attribute Requires Valid Map!", "\"NO\" is not a valid script!",
                     "Script Attribute Requires Valid Script!", "Corrupted Attribute Data!",
                     "Corrupted Attribute Data!", "\"BIRD\" is not a valid midi resource!",
                     "Script \"ADDTWO\" must accept 1 parameters!",
                     "Script \"ADDTWO\" cannot have a return value!"}));
    EXPECT_EQ(map.UpExitIndex, 21);
    EXPECT_EQ(map.LeftExitIndex, 0xFFFF);
    EXPECT_EQ(map.SayScriptIndex, 0);
    EXPECT_EQ(map.LookScriptIndex, 1);
    using B = test::Bytes;
    // An unresolved warp keeps its full length, with 0xFFFF in place of the map's index.
    EXPECT_EQ(map.ResolvedData(1, 0), (B{1, 2, 0xFF, 0xFF}));
    EXPECT_EQ(map.ResolvedData(2, 0), (B{5, 6, 0xFF, 0xFF}));
    EXPECT_EQ(map.ResolvedData(0, 1), (B{0x10, 0, 0, 0, 0x20, 0, 30, 0}));
    EXPECT_EQ(map.ResolvedData(1, 1), (B{7, 0, 31, 0}));
    EXPECT_EQ(map.ResolvedData(2, 1), (B{9, 8, 7}));
    EXPECT_EQ(map.ResolvedData(3, 1), (B{4, 32, 0}));
    EXPECT_EQ(map.ResolvedData(4, 1), (B{1, 0}));
    EXPECT_EQ(map.ResolvedData(5, 1), (B{0xFF, 0xFF}));
    EXPECT_TRUE(map.ResolvedData(6, 1).empty());
    EXPECT_TRUE(map.ResolvedData(7, 1).empty());
    EXPECT_TRUE(map.ResolvedData(9, 1).empty());
    EXPECT_EQ(map.Sectors[0]->MidiIndex, 33);
    EXPECT_EQ(map.Sectors[1]->MidiIndex, 0xFFFF);
    EXPECT_EQ(map.Sectors[1]->JoinScriptIndex, 0);

    // A warp turned into a door leaves no warp data in the export.
    map.Cell(2, 0).Attribute = 2;
    errors_.clear();
    // The other cells and sectors still have their errors, so the result is not looked at; only
    // the cleared data of this cell matters.
    Check(map);
    EXPECT_TRUE(map.ResolvedData(2, 0).empty());
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// Empty names stay out of the lookup, so several resources can go without one at the same time.
TEST(UnnamedResources, AreNeverFoundAndNeverClash) {
    GameDatabase database;
    EXPECT_TRUE(database.Add(std::make_unique<SkillResource>()));
    EXPECT_TRUE(database.Add(std::make_unique<SkillResource>()));
    EXPECT_EQ(database.Count(), 2u);
    EXPECT_EQ(database.Find(""), nullptr);
    EXPECT_TRUE(database.At(0).SetResourceName("NAMED"));
    EXPECT_FALSE(database.At(1).SetResourceName("named"));
    // Giving up the name frees it, so the second resource can now take what it was refused a line
    // earlier.
    EXPECT_TRUE(database.At(0).SetResourceName(""));
    EXPECT_TRUE(database.At(1).SetResourceName("named"));
    EXPECT_EQ(database.Find("NAMED"), &database.At(1));
}

}  // namespace
}  // namespace tarn
