// Databases compared and merged by meaning: the line merge of script text,
// the differences `tarnedit diff` prints and the three-way merge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/team/database_diff.h"
#include "database/team/database_merge.h"
#include "database/team/line_diff.h"
#include "test_support.h"

namespace tarn {
namespace {

// Ours and theirs are each compared with base. Changes to separate lines are both taken, and an
// identical change on both sides counts once. Where the changes meet, the merged text has our
// lines and one conflict is recorded, so the result can be used even when there are conflicts.
TEST(LineMerge, TakesEachSidesLinesAndConflictsWhereBothChangedTheSameLines) {
    const TextLines base{"a", "b", "c", "d", "e", "f"};
    struct Case {
        const char* What;
        TextLines Ours, Theirs, Merged;
        std::size_t Conflicts;
    };
    // In "overlapping lines" ours replaces c and d while theirs replaces d alone; sharing d is
    // enough to make them one conflict. In "insertions at one place" no base line is changed by
    // either side, yet x and y both go between c and d and their order is undecidable, so that
    // conflicts too.
    const std::vector<Case> cases{
        {"different lines",
         {"A", "b", "c", "d", "e", "f"},
         {"a", "b", "c", "d", "e", "F"},
         {"A", "b", "c", "d", "e", "F"},
         0},
        {"the same change",
         {"a", "X", "c", "d", "e", "f"},
         {"a", "X", "c", "d", "e", "f"},
         {"a", "X", "c", "d", "e", "f"},
         0},
        {"an insertion and a removal",
         {"a", "b", "n", "c", "d", "e", "f"},
         {"a", "b", "c", "d", "f"},
         {"a", "b", "n", "c", "d", "f"},
         0},
        {"overlapping lines",
         {"a", "b", "O", "O", "e", "f"},
         {"a", "b", "c", "T", "e", "f"},
         {"a", "b", "O", "O", "e", "f"},
         1},
        {"insertions at one place",
         {"a", "b", "c", "x", "d", "e", "f"},
         {"a", "b", "c", "y", "d", "e", "f"},
         {"a", "b", "c", "x", "d", "e", "f"},
         1},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case counts its own conflicts.
        std::vector<LineConflict> conflicts;
        EXPECT_EQ(MergeLines(base, c.Ours, c.Theirs, conflicts), c.Merged) << c.What;
        EXPECT_EQ(conflicts.size(), c.Conflicts) << c.What;
    }
    std::vector<LineConflict> conflicts;
    MergeLines(base, {"a", "b", "O", "O", "e", "f"}, {"a", "b", "c", "T", "e", "f"}, conflicts);
    ASSERT_EQ(conflicts.size(), 1u);
    // BaseFirst counts from zero, so 2 is the third line, "c". ConflictText prints lines counted
    // from one.
    EXPECT_EQ(conflicts[0].BaseFirst, 2u);
    EXPECT_EQ(conflicts[0].Base, (TextLines{"c", "d"}));
    // Theirs left c alone, yet its side shows {"c", "T"}: both sides are widened to the whole
    // conflicting range of base, lines c and d, so that the alternatives can be compared directly.
    EXPECT_EQ(conflicts[0].Theirs, (TextLines{"c", "T"}));
}

TEST(LineMerge, UnifiedDiffKeepsThreeLinesOfContextAndSplitsDistantChanges) {
    TextLines a;
    for (int i = 1; i <= 20; ++i) a.push_back("L" + std::to_string(i));
    TextLines b = a;
    b[1] = "two";
    b[17] = "eighteen";
    EXPECT_EQ(UnifiedDiff(a, b),
              (std::vector<std::string>{"@@ -1,5 +1,5 @@", " L1", "-L2", "+two", " L3", " L4",
                                        " L5", "@@ -15,6 +15,6 @@", " L15", " L16", " L17", "-L18",
                                        "+eighteen", " L19", " L20"}));
    EXPECT_TRUE(UnifiedDiff(a, a).empty());
}

// Base, ours and theirs start with equal contents, so every difference in a test comes from its
// own edits. A test edits ours_ and theirs_ first, then calls Merge, and only afterwards reads
// merged_ and conflicts_.
class TeamDatabases : public ::testing::Test {
protected:
    // GAME_SCRIPTS with four lines, GAME_OPTIONS, map TOWN (Index 3), class MAGE.
    void Fill(GameDatabase& database) {
        // This supplies the scripts record at position 0 and the options record after it; TOWN and
        // MAGE are then appended. The casts of At(0) in the tests depend on that order.
        NewDatabase(database);
        // Set above TOWN's Index 3, so the counter is ahead of the Index already handed out.
        database.IndexCounter = 10;
        // Script lines are separated by a carriage return alone. The merge and the diff split the
        // text there, which gives four lines.
        static_cast<ScriptsResource&>(database.At(0)).SourceText =
            "SUB A()\rEND SUB\rSUB B()\rEND SUB";
        auto map = std::make_unique<MapResource>();
        map->SetResourceName("TOWN");
        map->Index = 3;
        database.Add(std::move(map));
        auto mage = std::make_unique<ClassResource>();
        mage->SetResourceName("MAGE");
        mage->LifePoints = 10;
        database.Add(std::move(mage));
    }
    void SetUp() override {
        Fill(base_);
        Fill(ours_);
        Fill(theirs_);
    }
    // The lookup is by name and the result is dereferenced unchecked. Once a database has renamed
    // or removed TOWN, Find gives null, so this must not be called on it any more.
    MapResource& Town(GameDatabase& database) {
        return *static_cast<MapResource*>(database.Find("TOWN"));
    }
    ClassResource& Mage(GameDatabase& database) {
        return *static_cast<ClassResource*>(database.Find("MAGE"));
    }

    std::vector<std::string> Lines(const GameDatabase& old, const GameDatabase& now) {
        std::vector<std::string> lines;
        for (const auto& d : DiffDatabases(old, now)) lines.push_back(DifferenceText(d));
        return lines;
    }
    // The argument order matters: where both sides disagree, the second database, ours, is the one
    // kept.
    void Merge() { MergeDatabases(base_, ours_, theirs_, merged_, conflicts_); }
    std::vector<std::string> ConflictLines() const {
        std::vector<std::string> lines;
        for (const auto& c : conflicts_) lines.push_back(ConflictText(c));
        return lines;
    }
    // The merged database goes through its file and back unchanged.
    void ExpectReadable() {
        // A failed ASSERT in here leaves this helper only; the calling test carries on after it.
        test::TempDir dir;
        ASSERT_TRUE(merged_.Save((dir / "merged.dat").string()));
        GameDatabase again;
        ASSERT_TRUE(again.Load((dir / "merged.dat").string())) << again.LastError();
        EXPECT_TRUE(DiffDatabases(merged_, again).empty());
    }

    GameDatabase base_, ours_, theirs_, merged_;
    std::vector<MergeConflict> conflicts_;
};

// A renamed map is reported as one rename, not as a removal and an addition, and its further
// changes are listed under the new name.
TEST_F(TeamDatabases, DiffNamesEachChangeInResourceOrder) {
    GameDatabase& now = ours_;
    Town(now).Cell(3, 4).GroundTile = 2;
    Town(now).UserData[1] = 7;
    Mage(now).LifePoints = 12;
    // The rename comes after the map's other edits because Town looks for the old name.
    now.Rename(Town(now), "CITY");
    auto wav = std::make_unique<WavResource>();
    wav->SetResourceName("BELL");
    now.Add(std::move(wav));
    now.Remove("GAME_OPTIONS");
    // Lines follow the records' positions, not the order of the edits: the options were removed
    // last but are listed first, and the added wave comes at the end.
    EXPECT_EQ(Lines(base_, now), (std::vector<std::string>{
                                     "options GAME_OPTIONS: removed",
                                     "map TOWN: renamed to CITY",
                                     "map CITY: UserData[1] 0 -> 7",
                                     "map CITY: cell (3, 4) GroundTile 0 -> 2",
                                     "class MAGE: LifePoints 10 -> 12",
                                     "wav BELL: added",
                                 }));
    EXPECT_TRUE(DiffDatabases(base_, theirs_).empty());
}

// List items are named by position from zero. A new map already has sector 0, so the added one is
// Sectors[1], while MAGE had no starting skills and gets StartingSkills[0].
TEST_F(TeamDatabases, DiffShowsListItemsByPositionAndScriptTextAsHunks) {
    Town(ours_).AddSector()->Name = "CAVE";
    Mage(ours_).StartingSkills.push_back({.Skill = "FIRE", .Level = 2});
    static_cast<ScriptsResource&>(ours_.At(0)).SourceText = "SUB A()\rEND SUB\rSUB C()\rEND SUB";
    const std::vector<std::string> lines = Lines(base_, ours_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "scripts GAME_SCRIPTS: SourceText\n@@ -1,4 +1,4 @@\n SUB A()\n END SUB\n-SUB B()\n"
              "+SUB C()\n END SUB");
    // Compared by its beginning because the sector's other fields follow the name in the same
    // text.
    EXPECT_TRUE(lines[1].starts_with("map TOWN: Sectors[1] added {\"Name\":\"CAVE\",")) << lines[1];
    EXPECT_EQ(lines[2], "class MAGE: StartingSkills[0] added {\"Skill\":\"FIRE\",\"Level\":2}");
}

// Both sides edit cell (3, 4), but different fields of it. Cells are merged field by field, so
// GroundTile 2 from ours and FgTile 9 from theirs end up in one cell without a conflict.
TEST_F(TeamDatabases, ChangesOfDifferentCellsAndFieldsMergeWithoutConflict) {
    Town(ours_).Cell(3, 4).GroundTile = 2;
    Town(theirs_).Cell(3, 4).FgTile = 9;
    Town(theirs_).Cell(10, 10).Walls = kWallUp;
    Mage(ours_).LifePoints = 12;
    Mage(theirs_).Description = "wise";
    theirs_.IndexCounter = 14;
    Merge();
    EXPECT_TRUE(conflicts_.empty()) << ::testing::PrintToString(ConflictLines());
    EXPECT_EQ(Town(merged_).Cell(3, 4).GroundTile, 2);
    EXPECT_EQ(Town(merged_).Cell(3, 4).FgTile, 9);
    EXPECT_EQ(Town(merged_).Cell(10, 10).Walls, kWallUp);
    EXPECT_EQ(Mage(merged_).LifePoints, 12);
    EXPECT_EQ(Mage(merged_).Description, "wise");
    EXPECT_EQ(merged_.IndexCounter, 14);
    ExpectReadable();
}

// Theirs still knows the map as TOWN, so its tile has to be carried over to the record ours calls
// CITY. The unchanged count shows that the map was not kept twice under both names.
TEST_F(TeamDatabases, ARenameOnOneSideKeepsTheOtherSidesChanges) {
    ours_.Rename(Town(ours_), "CITY");
    Town(theirs_).Cell(5, 6).CeilingTile = 4;
    Merge();
    EXPECT_TRUE(conflicts_.empty()) << ::testing::PrintToString(ConflictLines());
    EXPECT_EQ(merged_.Find("TOWN"), nullptr);
    ASSERT_NE(merged_.Find("CITY"), nullptr);
    EXPECT_EQ(static_cast<MapResource*>(merged_.Find("CITY"))->Cell(5, 6).CeilingTile, 4);
    EXPECT_EQ(merged_.Count(), base_.Count());
}

// An Index is not treated like an ordinary field, where 11 against 12 would be a conflict: the
// higher one, 12, is taken silently. The counter follows the same rule, 13 over 12, here from the
// other side.
TEST_F(TeamDatabases, AnIndexGivenOnBothSidesKeepsTheHigher) {
    Mage(ours_).Index = 11;
    Mage(ours_).LifePoints = 20;
    Mage(theirs_).Index = 12;
    Mage(theirs_).Description = "wise";
    ours_.IndexCounter = 13;
    theirs_.IndexCounter = 12;
    Merge();
    EXPECT_TRUE(conflicts_.empty()) << ::testing::PrintToString(ConflictLines());
    EXPECT_EQ(Mage(merged_).Index, 12);
    EXPECT_EQ(Mage(merged_).Description, "wise");
    EXPECT_EQ(merged_.IndexCounter, 13);
}

// A conflict is limited to the one field: GroundTile keeps our 2, while the tile theirs set in
// cell (0, 0) still arrives. The message gives the change from base for each side, so the value
// that was dropped can be read there.
TEST_F(TeamDatabases, TheSameCellFieldChangedOnBothSidesKeepsOursAndSaysBoth) {
    Town(ours_).Cell(3, 4).GroundTile = 2;
    Town(theirs_).Cell(3, 4).GroundTile = 5;
    Town(theirs_).Cell(0, 0).BgTile = 1;
    Merge();
    EXPECT_EQ(ConflictLines(),
              (std::vector<std::string>{
                  "map TOWN: cell (3, 4) GroundTile 0 -> 2 (ours), 0 -> 5 (theirs)"}));
    EXPECT_EQ(Town(merged_).Cell(3, 4).GroundTile, 2);
    EXPECT_EQ(Town(merged_).Cell(0, 0).BgTile, 1);
    ExpectReadable();
}

TEST_F(TeamDatabases, ScriptLinesMergeAndOverlappingLinesConflict) {
    auto& oursScripts = static_cast<ScriptsResource&>(ours_.At(0));
    auto& theirsScripts = static_cast<ScriptsResource&>(theirs_.At(0));
    oursScripts.SourceText = "SUB A1()\rEND SUB\rSUB B()\rEND SUB";
    theirsScripts.SourceText = "SUB A()\rEND SUB\rSUB B2()\rEND SUB";
    Merge();
    EXPECT_TRUE(conflicts_.empty());
    EXPECT_EQ(static_cast<ScriptsResource&>(merged_.At(0)).SourceText,
              "SUB A1()\rEND SUB\rSUB B2()\rEND SUB");

    // The second half needs the sides equal to base again apart from its own edits, so the
    // databases are refilled. This relies on NewDatabase replacing old contents, since At(0) must
    // be the scripts record again.
    SetUp();
    conflicts_.clear();
    static_cast<ScriptsResource&>(ours_.At(0)).SourceText = "SUB A()\rEND SUB\rSUB X()\rEND SUB";
    static_cast<ScriptsResource&>(theirs_.At(0)).SourceText = "SUB A()\rEND SUB\rSUB Y()\rEND SUB";
    Merge();
    EXPECT_EQ(ConflictLines(),
              (std::vector<std::string>{
                  "scripts GAME_SCRIPTS: SourceText line 3 [\"SUB B()\"] -> "
                  "[\"SUB X()\"] (ours), [\"SUB B()\"] -> [\"SUB Y()\"] (theirs)"}));
    EXPECT_EQ(static_cast<ScriptsResource&>(merged_.At(0)).SourceText,
              "SUB A()\rEND SUB\rSUB X()\rEND SUB");
}

// Ours wins in both directions: the options it changed survive their removal by theirs, and MAGE,
// which it removed, stays removed although theirs changed it. Only TOWN goes without a conflict.
TEST_F(TeamDatabases, RemovalAgainstChangeAndSameNameAdditionsAreConflicts) {
    ours_.Remove("MAGE");
    Mage(theirs_).LifePoints = 30;
    theirs_.Remove("TOWN");  // unchanged by ours: simply removed
    static_cast<OptionsResource*>(ours_.Find("GAME_OPTIONS"))->GameName = "Tarnwick";
    theirs_.Remove("GAME_OPTIONS");
    // Both sides get a wave of the same name with different files. Base has no BELL to decide by,
    // so this is reported for the whole record instead of for FileName.
    for (GameDatabase* side : {&ours_, &theirs_}) {
        auto wav = std::make_unique<WavResource>();
        wav->SetResourceName("BELL");
        wav->FileName = side == &ours_ ? "ours.wav" : "theirs.wav";
        side->Add(std::move(wav));
    }
    Merge();
    // MAGE is reported last although it stands before BELL in theirs.
    EXPECT_EQ(ConflictLines(),
              (std::vector<std::string>{
                  "options GAME_OPTIONS: changed by ours, removed by theirs; ours kept",
                  "wav BELL: added by both sides with different contents; ours kept",
                  "class MAGE: removed by ours, changed by theirs; ours kept (removed)"}));
    EXPECT_EQ(merged_.Find("MAGE"), nullptr);
    EXPECT_EQ(merged_.Find("TOWN"), nullptr);
    ASSERT_NE(merged_.Find("GAME_OPTIONS"), nullptr);
    EXPECT_EQ(static_cast<OptionsResource*>(merged_.Find("GAME_OPTIONS"))->GameName, "Tarnwick");
    ASSERT_NE(merged_.Find("BELL"), nullptr);
    EXPECT_EQ(static_cast<WavResource*>(merged_.Find("BELL"))->FileName, "ours.wav");
    ExpectReadable();
}

TEST_F(TeamDatabases, AdditionsOfBothSidesAreKeptInPlaceAndOneIndexIsNeverGivenTwice) {
    // The Index is passed in rather than drawn from the counter, so that the two sides can be made
    // to hold the same one.
    auto add = [](GameDatabase& side, const char* name, std::uint16_t index) {
        auto wav = std::make_unique<WavResource>();
        wav->SetResourceName(name);
        wav->Index = index;
        side.Add(std::move(wav));
    };
    add(ours_, "OURS_WAV", 5);
    add(theirs_, "THEIRS_WAV", 6);
    // Index 5 is also held by OURS_WAV, a different resource. Sharing it in the merged database
    // would make the Index ambiguous, so CLASH is added without one; THEIRS_WAV keeps 6, which is
    // free.
    add(theirs_, "CLASH", 5);
    Merge();
    std::vector<std::string> names;
    for (const auto& r : merged_.Resources()) names.push_back(r->ResourceName());
    // Theirs' additions follow the resource before them in theirs.
    EXPECT_EQ(names, (std::vector<std::string>{"GAME_SCRIPTS", "GAME_OPTIONS", "TOWN", "MAGE",
                                               "THEIRS_WAV", "CLASH", "OURS_WAV"}));
    // Has to be an ASSERT, because the next check reads conflicts_[0].
    ASSERT_EQ(conflicts_.size(), 1u) << ::testing::PrintToString(ConflictLines());
    EXPECT_EQ(ConflictText(conflicts_[0]),
              "wav CLASH: Index 5 from theirs is held by wav OURS_WAV too; ours kept (no Index)");
    EXPECT_EQ(merged_.Find("CLASH")->Index, Resource::kNoIndex);
    EXPECT_EQ(merged_.Find("THEIRS_WAV")->Index, 6);
}

TEST_F(TeamDatabases, AMergeTheDatabaseWouldRefuseKeepsOursWhole) {
    // Ours removes sector 1 (its cells go back to sector 0) while theirs
    // paints a new cell with it: merged field by field, that cell would name
    // a sector the map no longer has.
    Town(base_).AddSector();
    // Sector 1 and the cell using it must exist in all three databases. Otherwise its absence from
    // ours would not count as a removal, and theirs would seem to have added it.
    Town(ours_).AddSector();
    Town(theirs_).AddSector();
    Town(base_).Cell(1, 1).Sector = 1;
    Town(ours_).Cell(1, 1).Sector = 1;
    Town(theirs_).Cell(1, 1).Sector = 1;
    Town(ours_).RemoveSector(1);
    Town(theirs_).Cell(2, 2).Sector = 1;
    Merge();
    ASSERT_EQ(conflicts_.size(), 1u);
    EXPECT_TRUE(
        ConflictText(conflicts_[0])
            .starts_with("map TOWN: changed by both sides into a map whose cells name a sector"))
        << ConflictText(conflicts_[0]);
    // Ours is kept for the whole map, not just for the offending cell: one sector is left, and
    // cell (2, 2), which theirs had painted with sector 1, has our 0.
    EXPECT_EQ(Town(merged_).SectorCount(), 1);
    EXPECT_EQ(Town(merged_).Cell(2, 2).Sector, 0);
    ExpectReadable();
}

}  // namespace
}  // namespace tarn
