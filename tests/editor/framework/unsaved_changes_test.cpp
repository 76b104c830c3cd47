// Unsaved changes are never lost without a question: Exit, a close of the
// window, Open Database and New Database ask first, and a close arriving while
// a dialogue is open is not lost.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "editor_gui_fixture.h"
#include "gui/core/display.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::EditorGuiTest;

// Asked when there are changes to lose. kAskNew is New Database's own question, which comes only
// when there are none.
constexpr const char* kAskSave = "The game database has unsaved changes.  Save them first?";
constexpr const char* kAskNew =
    "All unsaved data will be lost-- are you sure you want to create a new game database?";

class UnsavedChangesTest : public EditorGuiTest {
protected:
    // A change as a designer makes one: a new skill (its editor does not
    // open in a database without a skill image).
    void ThenChange(const std::string& name = "fireball") {
        // The skill stays in the database although its editor is refused, which gives a change to
        // lose without an editor window to deal with.
        ThenChoose({"Resource", "New Resource", "Skill"});
        ThenAnswer("Enter a name for the new skill resource:", "Ok", name);
        // Names are typed in any case but stored and shown in capitals, so "fireball" is expected
        // as "FIREBALL" in the notice.
        std::string upper = name;
        // std::toupper is undefined for negative values, which a plain char can have, hence the
        // cast to unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ThenAnswer("The resource \"" + upper +
                       "\" cannot be editted until a valid skill image is selected in the "
                       "options resource!",
                   "OK");
    }
    void ThenSaveAs(const std::string& file) {
        ThenChoose({"File", "Save Database As"});
        ThenAnswer("Please enter a filename:", "Ok", file);
    }
    void ThenClose() {
        Then("close the window", [this] {
            window.RequestQuit();
            return true;
        });
    }
    // Whether the display is still set up. It is expected to be false once the main loop has
    // ended.
    bool Running() const { return GetDisplay().Initialised; }
};

// The star follows the changes and the rest of the label follows the file: a save removes the star
// and puts the name in brackets, and the next change adds the star again.
TEST_F(UnsavedChangesTest, TheLabelIsMarkedWhileThereAreChanges) {
    Start();
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
    ThenChange();
    Then("marked", [this] { return editor->DatabaseLabel() == "<New Database> *"; });
    ThenSaveAs("quest.dat");
    ThenAnswer("Game database \"QUEST.DAT\" saved.", "OK");
    Then("saved", [this] { return editor->DatabaseLabel() == "[QUEST.DAT]"; });
    ThenChange("frostbolt");
    Then("marked again", [this] { return editor->DatabaseLabel() == "[QUEST.DAT] *"; });
    Play();
}

// Exit and a close of the window, with each answer.
struct LeaveCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* What;
    // True closes the window, false chooses Exit from the File menu. Both must lead to the same
    // question.
    bool ByWindow;
    const char* Answer;
    bool Ends;  // the answer ends the program
    // Whether KEPT.DAT is expected on disk at the end.
    bool Saved;
};

class LeaveTest : public UnsavedChangesTest, public testing::WithParamInterface<LeaveCase> {};

// Each case makes one change, leaves in its own way and answers the question. Yes goes through a
// save first, No ends at once, and Cancel must leave the editor running with FIREBALL still there.
TEST_P(LeaveTest, AsksAndGoesOnAsAnswered) {
    const LeaveCase& c = GetParam();
    Start();
    ThenChange();
    if (c.ByWindow) {
        ThenClose();
    } else {
        ThenChoose({"File", "Exit"});
    }
    ThenAnswer(kAskSave, c.Answer);
    // The database has never had a file, so a save has to ask for a name before the program can
    // end.
    if (std::string(c.Answer) == "Yes") {
        ThenAnswer("Please enter a filename:", "Ok", "kept.dat");
        ThenAnswer("Game database \"KEPT.DAT\" saved.", "OK");
    }
    // After Cancel the program is still running, and RunMainLoop would not return. A second Exit
    // answered with No ends it, which is why these cases also expect a finished window.
    if (!c.Ends) {
        Then("still editing", [this] {
            return designer.Dialogue() == nullptr && Database().Find("FIREBALL") != nullptr;
        });
        ThenChoose({"File", "Exit"});
        ThenAnswer(kAskSave, "No");
    }
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(Running());
    EXPECT_EQ(fs::exists("KEPT.DAT"), c.Saved);
    EXPECT_FALSE(GetDisplay().FatalPending);
}

// Three answers for each of two ways out. Only Yes leaves a file, and only Cancel keeps the
// program going.
INSTANTIATE_TEST_SUITE_P(ExitAndWindowClose, LeaveTest,
                         testing::Values(LeaveCase{"ExitYes", false, "Yes", true, true},
                                         LeaveCase{"ExitNo", false, "No", true, false},
                                         LeaveCase{"ExitCancel", false, "Cancel", false, false},
                                         LeaveCase{"CloseYes", true, "Yes", true, true},
                                         LeaveCase{"CloseNo", true, "No", true, false},
                                         LeaveCase{"CloseCancel", true, "Cancel", false, false}),
                         [](const testing::TestParamInfo<LeaveCase>& info) {
                             // Names the tests by their case, such as CloseCancel, where the
                             // default would be a bare index.
                             return std::string(info.param.What);
                         });

// Goes through Cancel, Yes and No in turn. The file holds only FIREBALL, as FROSTBOLT is added
// after the save and dropped by the No, and the final checks rely on that difference.
TEST_F(UnsavedChangesTest, OpenAsksFirstAndGoesOnAsAnswered) {
    Start();
    ThenChange();
    ThenChoose({"File", "Open Database"});
    ThenAnswer(kAskSave, "Cancel");
    Then("nothing opened", [this] { return designer.Dialogue() == nullptr; });
    ThenChoose({"File", "Open Database"});
    ThenAnswer(kAskSave, "Yes");
    ThenAnswer("Please enter a filename:", "Ok", "first.dat");
    ThenAnswer("Game database \"FIRST.DAT\" saved.", "OK");
    // The same prompt comes twice in a row: the first asked where to save, this one asks what to
    // open.
    ThenAnswer("Please enter a filename:", "Ok", "first.dat");
    ThenAnswer("Game database \"FIRST.DAT\" loaded.", "OK");
    // Right after Open there is nothing to ask about.
    Then("opened unchanged", [this] { return editor->DatabaseLabel() == "[FIRST.DAT]"; });
    ThenChange("frostbolt");
    ThenChoose({"File", "Open Database"});
    ThenAnswer(kAskSave, "No");
    ThenAnswer("Please enter a filename:", "Ok", "first.dat");
    ThenAnswer("Game database \"FIRST.DAT\" loaded.", "OK");
    Play();
    EXPECT_NE(Database().Find("FIREBALL"), nullptr);
    EXPECT_EQ(Database().Find("FROSTBOLT"), nullptr);
    EXPECT_FALSE(Database().HasUnsavedChanges());
}

// With changes, one answer of No is enough and the new database follows directly. A second
// question in between would stop the queued steps.
TEST_F(UnsavedChangesTest, NewAsksAboutTheChangesInsteadOfItsOwnQuestion) {
    Start();
    ThenChange();
    ThenChoose({"File", "New Database"});
    ThenAnswer(kAskSave, "Cancel");
    Then("kept", [this] { return designer.Dialogue() == nullptr; });
    ThenChoose({"File", "New Database"});
    ThenAnswer(kAskSave, "No");
    ThenAnswer("A new game database has been created!", "OK");
    Then("new", [this] { return Database().Find("FIREBALL") == nullptr; });
    // Without changes the command's own question comes.
    ThenChoose({"File", "New Database"});
    ThenAnswer(kAskNew, "No");
    Play();
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
}

// No answer is queued for a question at either Open or Exit, so an unwanted one would stay open
// and keep the main loop from ending.
TEST_F(UnsavedChangesTest, NoQuestionAfterSaveOrRightAfterOpen) {
    Start();
    ThenChange();
    ThenSaveAs("quest.dat");
    ThenAnswer("Game database \"QUEST.DAT\" saved.", "OK");
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "quest.dat");
    ThenAnswer("Game database \"QUEST.DAT\" loaded.", "OK");
    ThenChoose({"File", "Exit"});
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(Running());
}

TEST_F(UnsavedChangesTest, ACloseDuringADialogueEndsItAndThenAsks) {
    Start();
    ThenChange();
    ThenChoose({"File", "Save Database As"});
    // Waits until the box is really up, so that the close arrives during the dialogue and not
    // before it.
    Then("the input box is open",
         [this] { return designer.DialogueText() == "Please enter a filename:"; });
    ThenClose();
    // The input box ended as Cancel; the close asks, and a save that fails
    // keeps the editor running with its changes.
    ThenAnswer(kAskSave, "Yes");
    // The folder does not exist, so the save fails. The editor must go on, and the failed save
    // must not create the folder, which the last check looks at.
    ThenAnswer("Please enter a filename:", "Ok", "nowhere/x.dat");
    ThenAnswer("Error saving game database \"NOWHERE/X.DAT\"!", "OK");
    Then("still editing", [this] { return designer.Dialogue() == nullptr; });
    // A second close while the question is open: that question ends as
    // Cancel, and the close asks again.
    ThenClose();
    // The second close may come only after the first one's question is showing, or the two would
    // not overlap.
    Then("asked", [this] { return designer.DialogueText() == kAskSave; });
    ThenClose();
    ThenAnswer(kAskSave, "No");
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(Running());
    EXPECT_FALSE(fs::exists("NOWHERE"));
}

// The typed text names a skill that exists, so a browser that ended as accepted would have a
// resource to act on. Ending as Cancel leaves no editor open and the change still unsaved.
TEST_F(UnsavedChangesTest, ACloseDuringAPickerEndsItAsCancelAndThenAsks) {
    Start();
    ThenChange();
    ThenChoose({"Resource", "Edit Resource"});
    Then("type a name into the browser", [this] {
        // Typing before the browser is shown would send the keys elsewhere.
        if (!editor->Browser().IsShown()) return false;
        designer.Type("FIREBALL");
        return true;
    });
    ThenClose();
    Then("the browser ended and the question came",
         [this] { return !editor->Browser().IsShown() && designer.DialogueText() == kAskSave; });
    ThenAnswer(kAskSave, "Cancel");
    Then("still editing, nothing opened", [this] {
        return designer.Dialogue() == nullptr && editor->Editors().Count() == 0 &&
               Database().HasUnsavedChanges();
    });
    ThenChoose({"File", "Exit"});
    ThenAnswer(kAskSave, "No");
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(Running());
}

}  // namespace
}  // namespace tarn
