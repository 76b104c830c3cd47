/*
 * Runs CheckAll over small databases and compares what it reports with exact lists of error lines,
 * the resources those lines belong to, and the order of progress events. Each case starts from
 * NewDatabase, adds resources with missing or broken references, and passes a RecordingDialogue
 * that keeps what CheckAll sends to it. The script cases also set a builder on the database before
 * the check, because script references resolve to positions in the function table that the build
 * produces.
 */
#include "database/export/check_all.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "export_fakes.h"
#include "scripting/build/nasm_script_builder.h"
#include "test_support.h"

namespace tarn::test {
namespace {

using ::testing::ElementsAre;

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. A refused add is
// therefore reported, but the test carries on.
template <typename T>
T& AddResource(GameDatabase& database, const std::string& name) {
    auto resource = std::make_unique<T>();
    T& ref = *resource;
    resource->SetResourceName(name);
    EXPECT_TRUE(database.Add(std::move(resource)));
    return ref;
}

// Builds the bytes of a Warp cell: two leading bytes, the map name, then a zero byte. For "CAVE"
// that is 10, 20, 'C', 'A', 'V', 'E', 0, seven bytes in all.
CellBytes WarpData(const std::string& map) {
    std::vector<std::uint8_t> data = {10, 20};
    data.insert(data.end(), map.begin(), map.end());
    data.push_back(0);
    return CellBytes(data);
}

TEST(CheckAll, NewDatabaseChecksCleanWithoutMessage) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    RecordingDialogue dialogue;
    EXPECT_TRUE(CheckAll(database, dialogue));
    // ElementsAre allows nothing extra, so a closing message would fail here. No script builder is
    // set, and no build step appears in the list.
    EXPECT_THAT(dialogue.Events,
                ElementsAre("clear", "progress: Checking Resources...",
                            "progress: Checking Options Resource \"GAME_OPTIONS\"", "hide"));
}

TEST(CheckAll, ClassWithoutSpritesGivesTwoLinesAndTheFinalMessage) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    ClassResource& hero = AddResource<ClassResource>(database, "HERO");
    RecordingDialogue dialogue;
    EXPECT_FALSE(CheckAll(database, dialogue));
    EXPECT_THAT(dialogue.Errors, ElementsAre("HERO: Valid Male Sprite Image Required!",
                                             "HERO: Valid Female Sprite Image Required!"));
    // Compares addresses: there is one entry per error line, so the same class appears twice.
    EXPECT_THAT(dialogue.ErrorResources, ElementsAre(&hero, &hero));
    // The progress display is gone before the designer is told.
    ASSERT_GE(dialogue.Events.size(), 2u);
    // The size check above matters because size() is unsigned: with fewer than two events, size()
    // - 2 would wrap round to a huge index.
    EXPECT_EQ(dialogue.Events[dialogue.Events.size() - 2], "hide");
    EXPECT_EQ(dialogue.Events.back(), "message: One or more errors were found.");
}

TEST(CheckAll, WarpsToDeletedMapsAreListedPerCellInStoredCellOrder) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    AddResource<MapResource>(database, "CAVE");
    AddResource<MapResource>(database, "TOWER");
    MapResource& field = AddResource<MapResource>(database, "FIELD");
    // Cells are stored row by row: (3, 0) comes before (1, 2).
    field.Cell(1, 2).Attribute = static_cast<std::uint8_t>(CellAttribute::Warp);
    // TOWER is written first but expected last, so the result cannot simply follow the order in
    // which the cells were filled.
    field.SetAttributeData(1, 2, WarpData("TOWER"));
    field.Cell(3, 0).Attribute = static_cast<std::uint8_t>(CellAttribute::Warp);
    field.SetAttributeData(3, 0, WarpData("CAVE"));
    // The maps go only after the cells name them; the cell bytes keep the names, which now lead
    // nowhere.
    ASSERT_TRUE(database.Remove("CAVE"));
    ASSERT_TRUE(database.Remove("TOWER"));

    RecordingDialogue dialogue;
    EXPECT_FALSE(CheckAll(database, dialogue));
    // Each broken warp gives a pair of lines, first the name that was not found, then what the
    // attribute requires. Two cells make four lines.
    EXPECT_THAT(dialogue.Errors, ElementsAre("FIELD: \"CAVE\" is not a valid resource!",
                                             "FIELD: Warp Attribute Requires Valid Map!",
                                             "FIELD: \"TOWER\" is not a valid resource!",
                                             "FIELD: Warp Attribute Requires Valid Map!"));
    EXPECT_THAT(dialogue.ErrorResources, ElementsAre(&field, &field, &field, &field));
}

TEST(CheckAll, SecondRunListsOnlyItsOwnErrors) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    AddResource<ClassResource>(database, "HERO");
    RecordingDialogue dialogue;
    CheckAll(database, dialogue);
    // Makes sure the first run left two lines behind; otherwise the second run would have nothing
    // old to drop and the test would prove little.
    ASSERT_EQ(dialogue.Errors.size(), 2u);

    ASSERT_TRUE(database.Remove("HERO"));
    NpcResource& guard = AddResource<NpcResource>(database, "GUARD");
    EXPECT_FALSE(CheckAll(database, dialogue));
    EXPECT_THAT(dialogue.Errors, ElementsAre("GUARD: Valid Sprite Image Required!"));
    EXPECT_THAT(dialogue.ErrorResources, ElementsAre(&guard));
}

TEST(CheckAll, ScriptsAreBuiltFirstAndReferencesResolveToTablePositions) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    FakeScriptBuilder builder;
    // Positions in this list are the expected indexes: GREET 0, OPENDOOR 1, SEE 2. The source text
    // below declares only OpenDoor, so SEE can resolve only through this table.
    builder.Functions = {{"GREET", 0, 1, 0}, {"OPENDOOR", 0, 2, 1}, {"SEE", 0, 4, 0}};
    database.SetScriptBuilder(&builder);
    auto* scripts = dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    ASSERT_NE(scripts, nullptr);
    scripts->SourceText = "FUNCTION OpenDoor(a, b)\rEND FUNCTION";
    ObjectResource& door = AddResource<ObjectResource>(database, "DOOR");
    door.ActivateScript = "opendoor";  // references ignore letter case
    NpcResource& guard = AddResource<NpcResource>(database, "GUARD");
    guard.SeeScript = "SEE";
    // A name that is set but not found gives two lines, while an empty sprite, as in
    // SecondRunListsOnlyItsOwnErrors, gives only the second of them.
    guard.Sprite = "NOSUCHIMAGE";

    RecordingDialogue dialogue;
    EXPECT_FALSE(CheckAll(database, dialogue));
    // One build serves both resources that refer to scripts.
    EXPECT_EQ(builder.Builds, 1);
    EXPECT_THAT(dialogue.Events,
                testing::IsSupersetOf(
                    {"progress: Building scripts", "progress: Checking Object Resource \"DOOR\""}));
    const auto build =
        std::find(dialogue.Events.begin(), dialogue.Events.end(), "progress: Building scripts");
    const auto object = std::find(dialogue.Events.begin(), dialogue.Events.end(),
                                  "progress: Checking Object Resource \"DOOR\"");
    // If the DOOR event were missing, object would be end() and this would still hold; the
    // superset check above rules that out.
    EXPECT_LT(build, object);
    EXPECT_EQ(door.ActivateScriptIndex, 1);
    EXPECT_EQ(guard.SeeScriptIndex, 2);
    EXPECT_THAT(dialogue.Errors, ElementsAre("GUARD: \"NOSUCHIMAGE\" is not a valid resource!",
                                             "GUARD: Valid Sprite Image Required!"));
}

TEST(CheckAll, ScriptBuildProblemsAreLinesOfTheScriptsResource) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    FakeScriptBuilder builder;
    // A failed build does not end the check: CHEST is still examined, and its script is not found
    // because the fake lists no functions.
    builder.Problems = {"Line 1: Syntax error!"};
    database.SetScriptBuilder(&builder);
    auto* scripts = dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    scripts->SourceText = "garbage";
    ObjectResource& chest = AddResource<ObjectResource>(database, "CHEST");
    chest.LookScript = "LOOKCHEST";

    RecordingDialogue dialogue;
    EXPECT_FALSE(CheckAll(database, dialogue));
    EXPECT_THAT(dialogue.Errors, ElementsAre("GAME_SCRIPTS: Line 1: Syntax error!",
                                             "CHEST: \"LOOKCHEST\" is not a valid script!"));
    EXPECT_THAT(dialogue.ErrorResources, ElementsAre(scripts, &chest));
}

TEST(CheckAll, RealBuildCompilesFirstAndReferencesResolveToTablePositions) {
    // Declared first so that it is destroyed last, after the database and the builder that use the
    // directory.
    TempDir dir;
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    NasmScriptBuilder builder;
    database.SetScriptBuilder(&builder);
    database.SetTemporaryDirectory(dir.Path());
    auto* scripts = dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    scripts->SourceText =
        "SUB GREET(P AS LONG)\r"
        "END SUB\r"
        "FUNCTION OPENDOOR(A AS LONG, B AS LONG) AS LONG\r"
        "OPENDOOR = A + B\r"
        "END FUNCTION\r";
    ObjectResource& door = AddResource<ObjectResource>(database, "DOOR");
    door.ActivateScript = "OpenDoor";
    door.LookScript = "GREET";  // looks take two parameters and return a value

    RecordingDialogue dialogue;
    EXPECT_FALSE(CheckAll(database, dialogue));
    // CheckAll returns false here because of the GREET reference, not the build, so the compiled
    // code is checked separately.
    EXPECT_GT(scripts->Compiled.CodeLength(), 0u);
    ASSERT_EQ(scripts->Compiled.FunctionCount(), 2);
    EXPECT_EQ(door.ActivateScriptIndex, 1);
    EXPECT_EQ(door.LookScriptIndex, 0);  // a wrong signature still resolves
    // GREET is a SUB with one parameter, so it breaks both rules for a look script and gets a line
    // for each. OPENDOOR takes two parameters and returns a value, and adds no line.
    EXPECT_THAT(dialogue.Errors, ElementsAre("DOOR: Script \"GREET\" must accept 2 parameters!",
                                             "DOOR: Script \"GREET\" must return a value!"));
}

}  // namespace
}  // namespace tarn::test
