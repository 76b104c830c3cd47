// The database's one history as the commands record it: each kind of step
// undone and redone, the changed mark, renames carrying references, limits.
#include "editor/framework/undo/database_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../database/every_reference.h"
#include "database/records/npc_resource.h"
#include "database/records/resource_references.h"
#include "editor/app/database_commands.h"
#include "editor_test_support.h"

namespace tarn {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Every record's stored form, place, name and Index, in database order.
std::vector<RecordState> Snapshot(const GameDatabase& database) {
    // The states must not depend on the live records, because the tests compare them after records
    // have been deleted and brought back.
    std::vector<RecordState> states;
    for (const auto& resource : database.Resources())
        states.push_back(RecordState::Of(database, *resource));
    return states;
}

// Runs the real commands on a database in which the kinds of reference occur, with scripted
// answers and recorded editor calls in place of windows.
class DatabaseHistoryTest : public testing::Test {
protected:
    DatabaseHistoryTest() : commands(database, dialogue, editors, nullptr) {
        test::BuildEveryReference(database);
        // Index is given a value of its own so that a test can tell whether undo brings it back.
        // MarkSaved follows the set-up changes, so each test starts without the changed mark.
        database.Find("GUARD")->Index = 5;
        database.MarkSaved();
    }
    void Answer(std::initializer_list<std::optional<std::string>> answers) {
        // New answers go behind those not yet used, so several calls in one test play out in
        // order.
        dialogue.Answers.insert(dialogue.Answers.end(), answers);
    }
    DatabaseHistory& History() { return commands.History(); }
    bool Marked() const { return commands.HasUnsavedChanges(); }

    // Members are built in this order and destroyed in reverse. dir comes first so that the others
    // live wholly within the fresh directory, and commands comes last because it works on the
    // three before it.
    test::WorkingDirectory dir;
    GameDatabase database;
    test::ScriptedDialogue dialogue;
    test::RecordingEditors editors;
    DatabaseCommands commands;
};

TEST_F(DatabaseHistoryTest, AnUndoneDeleteComesBackAtItsPlaceWithItsIndex) {
    const std::vector<RecordState> before = Snapshot(database);
    const std::size_t place = database.PositionOf(database.Find("GUARD"));
    EXPECT_FALSE(History().CanUndo());
    Answer({"yes", "yes"});  // delete, and delete what a server may use
    ASSERT_TRUE(commands.DeleteResource("GUARD"));
    EXPECT_EQ(database.Find("GUARD"), nullptr);
    EXPECT_EQ(History().UndoCaption(), "Delete GUARD");
    EXPECT_TRUE(Marked());

    // Undo leads back to the state at MarkSaved, so the mark goes out, and Redo sets it again by
    // leaving that state.
    ASSERT_TRUE(commands.Undo());
    EXPECT_EQ(Snapshot(database), before);
    EXPECT_EQ(database.PositionOf(database.Find("GUARD")), place);
    EXPECT_EQ(database.Find("GUARD")->Index, 5);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(History().RedoCaption(), "Delete GUARD");

    ASSERT_TRUE(commands.Redo());
    EXPECT_EQ(database.Find("GUARD"), nullptr);
    EXPECT_TRUE(Marked());
    // Nothing is left to redo, which Redo reports by returning false.
    EXPECT_FALSE(commands.Redo());
}

TEST_F(DatabaseHistoryTest, NewResourceIsAStepAndTheMarkFollowsASaveInTheMiddle) {
    const std::vector<RecordState> opened = Snapshot(database);
    Answer({"warrior2", "archer"});
    commands.NewResource(ResourceType::Class);
    const std::vector<RecordState> one = Snapshot(database);
    commands.NewResource(ResourceType::Npc);
    EXPECT_THAT(editors.Calls, ElementsAre("new WARRIOR2", "new ARCHER"));
    EXPECT_EQ(History().UndoCaption(), "New NPC ARCHER");
    EXPECT_EQ(History().UndoCount(), 2u);

    // With a path set, the save needs no file name from the dialogue, whose two answers are used
    // up by now.
    database.Path = "SAVED.DAT";
    ASSERT_TRUE(commands.SaveDatabase());
    EXPECT_FALSE(Marked());
    // The save came after the second step, so both earlier states now differ from the file. Even
    // the opened state, which had no mark before the save, is marked; two redos lead back to the
    // saved one.
    ASSERT_TRUE(commands.Undo());
    EXPECT_EQ(Snapshot(database), one);
    EXPECT_TRUE(Marked());
    ASSERT_TRUE(commands.Undo());
    EXPECT_EQ(Snapshot(database), opened);
    EXPECT_TRUE(Marked());
    ASSERT_TRUE(commands.Redo());
    ASSERT_TRUE(commands.Redo());
    EXPECT_FALSE(Marked());  // the saved state again
    EXPECT_NE(database.Find("ARCHER"), nullptr);
}

TEST_F(DatabaseHistoryTest, ARenameCarriesEveryKindOfReferenceAndIsUndoneInOneStep) {
    // Each target is renamed twice, once with its references and once without, and undone each
    // time. So every round starts from the same unmarked database.
    for (const test::ReferenceTarget& target : test::EveryReferenceTarget()) {
        for (const bool follow : {true, false}) {
            SCOPED_TRACE(std::string(target.Name) + (follow ? " with" : " without"));
            const std::vector<RecordState> before = Snapshot(database);
            // Counted before the rename, while the references still carry the old name. The
            // question speaks of resources, so one that names the target several times counts
            // once.
            const std::size_t holders =
                CountHolders(ReferencesTo(database, target.Name, target.Type));
            const std::size_t steps = History().UndoCount();
            Answer({"renamed", follow ? "yes" : "no"});
            ASSERT_EQ(commands.RenameResource(target.Name), "RENAMED");
            EXPECT_EQ(dialogue.Transcript.back(), "ask: " + std::to_string(holders) +
                                                      " resources name \"" + target.Name +
                                                      "\". Change them to \"RENAMED\" as well?");
            // However many resources change with the name, the history grows by one step, and the
            // single Undo below must restore them all.
            EXPECT_EQ(History().UndoCount(), steps + 1);
            auto lines = [&](const std::string& name) {
                std::vector<std::string> out;
                for (const ResourceReference& r : ReferencesTo(database, name, target.Type))
                    out.push_back(DescribeReference(r));
                return out;
            };
            // If the references follow, the new name has all the target's lines and the old name
            // none. If not, the new name has none and the old one keeps some.
            EXPECT_EQ(lines("RENAMED"), follow ? target.Lines : std::vector<std::string>{});
            EXPECT_EQ(lines(target.Name).empty(), follow);
            ASSERT_TRUE(commands.Undo());
            EXPECT_EQ(Snapshot(database), before);
            EXPECT_FALSE(Marked());
        }
    }
    // Script fields holding the same words were never touched.
    auto& town = dynamic_cast<MapResource&>(*database.Find("TOWN"));
    EXPECT_EQ(town.JoinScript, "CAVE");
}

TEST_F(DatabaseHistoryTest, ARenameNobodyNamesAsksNothing) {
    Answer({"lonely"});
    ASSERT_EQ(commands.RenameResource("WARRIOR"), "LONELY");
    EXPECT_THAT(dialogue.Lines("ask: "), IsEmpty());
    EXPECT_EQ(History().UndoCaption(), "Rename WARRIOR to LONELY");
}

TEST_F(DatabaseHistoryTest, TheDeleteQuestionSaysHowManyResourcesNameIt) {
    // Both deletions are refused, so only the wording matters and no step may be left behind.
    // WARRIOR is named by no resource, and its question then leaves out the count.
    Answer({"no", "no"});
    commands.DeleteResource("PIC");
    commands.DeleteResource("WARRIOR");
    EXPECT_THAT(dialogue.Lines("ask: "),
                ElementsAre("Are you sure you want to delete resource \"PIC\"? It is named by 3 "
                            "resources.",
                            "Are you sure you want to delete resource \"WARRIOR\"?"));
    EXPECT_FALSE(History().CanUndo());
}

TEST_F(DatabaseHistoryTest, AChangeThatChangesNothingRecordsNoStep) {
    Resource& guard = *database.Find("GUARD");
    // Nothing is edited between Keep and Commit, so Commit finds the record as Keep saw it,
    // returns false and leaves the history alone.
    DatabaseChange same(History(), EditCaption(guard));
    same.Keep(guard);
    EXPECT_FALSE(same.Commit());
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(EditCaption(guard), "Edit NPC GUARD");
}

// Steps that each rename GUARD's picture in place.
void EditGuard(DatabaseHistory& history, GameDatabase& database, int n) {
    auto& guard = dynamic_cast<NpcResource&>(*database.Find("GUARD"));
    DatabaseChange change(history, EditCaption(guard));
    // Keep has to come before the edit, because it takes the state that Undo goes back to. n must
    // also differ from the call before, or there is no change and Commit returns false.
    change.Keep(guard);
    guard.Name = "step " + std::to_string(n);
    // A failed ASSERT_TRUE leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(change.Commit());
}

TEST_F(DatabaseHistoryTest, TwoHundredStepsAreAllKept) {
    const std::vector<RecordState> before = Snapshot(database);
    for (int n = 0; n < 200; ++n) EditGuard(History(), database, n);
    EXPECT_EQ(History().UndoCount(), 200u);
    // Undo does the work in the condition and returns false when no step is left, which ends the
    // loop.
    while (History().Undo()) {
    }
    EXPECT_EQ(Snapshot(database), before);
    EXPECT_EQ(History().RedoCount(), 200u);
}

TEST(DatabaseHistoryLimits, TheOldestStepsGoWhenTheStoredRecordsPassTheLimit) {
    GameDatabase database;
    test::BuildEveryReference(database);
    // A step stores the record as it was before and after the edit, hence twice its size. With a
    // record of 100 bytes a step is 200 and the limit below 700: three steps take 600, and a
    // fourth would make 800.
    const std::size_t stepBytes =
        2 * RecordState::Of(database, *database.Find("GUARD")).Bytes.size();
    // Room for three steps of about that size, not four.
    DatabaseHistory history(database, stepBytes * 3 + stepBytes / 2);
    for (int n = 0; n < 3; ++n) EditGuard(history, database, n);
    EXPECT_EQ(history.UndoCount(), 3u);
    // Each of the steps 3 to 9 pushes the oldest one out, which leaves 7, 8 and 9.
    for (int n = 3; n < 10; ++n) EditGuard(history, database, n);
    EXPECT_EQ(history.UndoCount(), 3u);
    EXPECT_LE(history.StoredBytes(), stepBytes * 3 + stepBytes / 2);
    while (history.Undo()) {
    }
    // Back to the state before the oldest step kept (step 7), not further.
    EXPECT_EQ(dynamic_cast<NpcResource&>(*database.Find("GUARD")).Name, "step 6");
}

TEST(DatabaseHistoryLimits, AtMostTheStepLimitIsKept) {
    GameDatabase database;
    test::BuildEveryReference(database);
    DatabaseHistory history(database);
    // Five steps more than the limit are made. The count can reach kMaxSteps only if the default
    // byte limit, used here, does not cut in first with records this small.
    for (int n = 0; n < static_cast<int>(DatabaseHistory::kMaxSteps) + 5; ++n)
        EditGuard(history, database, n);
    EXPECT_EQ(history.UndoCount(), DatabaseHistory::kMaxSteps);
    EXPECT_EQ(history.UndoCaption(), "Edit NPC GUARD");
}

TEST_F(DatabaseHistoryTest, OpeningOrCreatingADatabaseEmptiesTheHistory) {
    EditGuard(History(), database, 1);
    EXPECT_TRUE(Marked());
    Answer({"no"});  // do not save the change
    // The steps belong to records of the database that is being replaced, so undo and redo must
    // both be empty afterwards. The mark goes too, although the change was not saved.
    commands.NewDatabaseCommand();
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(History().CanRedo());
    EXPECT_FALSE(Marked());
}

}  // namespace
}  // namespace tarn
