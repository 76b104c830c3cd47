// The show editor's own steps beside the database's history: Ctrl+Z in the
// show takes back the show's step only, the Edit menu the database's, and the
// changed mark follows both.
#include <gtest/gtest.h>

#include "editor/framework/undo/database_history.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "show_editor_fixture.h"

namespace tarn {
namespace {

using ShowHistoryTest = test::ShowEditorTest;

TEST_F(ShowHistoryTest, ShowStepsAndDatabaseStepsMixAndTheMarkFollowsBoth) {
    Start();
    AddShow();
    // Saving after the show is added makes that state the clean one, so the label has no star once
    // the cast is back to its fixed size.
    Database().MarkSaved();
    // A new show holds its fixed first member.
    const std::size_t fixed = Show().Cast.size();
    ThenOpenShow();
    ThenAddCast("BANNER");
    Then("a show step marks the database", [this, fixed] {
        // The cast check holds off until the dialogue is gone and exactly one member has been
        // added.
        if (designer.Dialogue() != nullptr || Show().Cast.size() != fixed + 1) return false;
        // The step lives in the show's own history, so the database has nothing to undo although
        // its label gains the star.
        EXPECT_FALSE(editor->Commands().History().CanUndo());
        SetFocus(EditorForm());
        return editor->DatabaseLabel() == "<New Database> *";
    });
    ThenCtrl('Z');
    Then("undone in the show: nothing left to save", [this, fixed] {
        return Show().Cast.size() == fixed && editor->DatabaseLabel() == "<New Database>";
    });
    // The redo puts BANNER back, so with the new wav there is one step in each history to tell
    // apart.
    ThenCtrl('Y');
    ThenChoose({"Resource", "New Resource", "Wav"});
    ThenAnswer("Enter a name for the new wav resource:", "Ok", "boom");
    Then("close the wav's editor", [this] {
        return designer.Press(designer.FormTitled("Editing Wav Resource \"BOOM\""), "Cancel");
    });
    Then("go back to the show", [this] {
        // The focus may only move once the wav's editor has closed, as the next Ctrl+Z must reach
        // the show.
        if (designer.FormTitled("Editing Wav Resource \"BOOM\"") != nullptr) return false;
        SetFocus(EditorForm());
        return true;
    });
    ThenCtrl('Z');
    Then("the show's key took back the show's step only", [this, fixed] {
        if (Show().Cast.size() != fixed) return false;
        EXPECT_NE(Database().Find("BOOM"), nullptr);
        // The star stays because BOOM is still an unsaved change.
        return editor->DatabaseLabel() == "<New Database> *";
    });
    ThenChoose({"Edit", "Undo New Wav BOOM"});
    Then("the menu took back the new resource only", [this] {
        EXPECT_EQ(Database().Find("BOOM"), nullptr);
        EXPECT_NE(Editor(), nullptr);
        SetFocus(EditorForm());
        return editor->DatabaseLabel() == "<New Database>";
    });
    // The redo must outlive the menu's undo in between, which touched the other history.
    ThenCtrl('Y');
    Then("the show's redo is still there", [this, fixed] {
        return Show().Cast.size() == fixed + 1 && editor->DatabaseLabel() == "<New Database> *";
    });
    Play();
}

}  // namespace
}  // namespace tarn
