// The database's history as a designer meets it: the Edit menu, Ctrl+Z and
// Ctrl+Y outside the editors with steps of their own, editors that show what
// an undo restored, renames that carry references, and Used By.
#include <gtest/gtest.h>

#include "../../database/every_reference.h"
#include "database/records/npc_resource.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/menu.h"
#include "platform/window/window_message.h"
#include "record_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;

// Checks undo and redo of whole database changes: an editor's Ok, a delete and a rename that also
// changes the fields naming the resource. The tests put records straight into the database, call
// MarkSaved() and, where everything must come back, take a snapshot to compare with after the
// undo. The star after the database's label tells whether the contents differ from the saved
// state. Ctrl+Z and Ctrl+Y go to whatever has the focus, so steps that send them first make sure
// that it is not in a field with an undo of its own.
std::string NpcCaption(const std::string& name) {
    return "Editing NPC Resource \"" + name + "\"";
}

// Records the state of each resource in the database's order. Two snapshots are equal only if the
// same resources stand in the same places with the same state, so a record restored at another
// position would show.
std::vector<RecordState> Snapshot(const GameDatabase& database) {
    std::vector<RecordState> states;
    for (const auto& resource : database.Resources())
        states.push_back(RecordState::Of(database, *resource));
    return states;
}

class DatabaseHistoryGuiTest : public test::RecordEditorTest {
protected:
    // Finds the record by name on each call, so what is checked after an undo or redo is the
    // object the database holds then, not a reference from before. A record of another type makes
    // the cast throw.
    NpcResource& Npc(const std::string& name) {
        return dynamic_cast<NpcResource&>(*Database().Find(name));
    }
    // Pairs each entry's text with its enabled state, because the text changes too: it carries the
    // name of the step.
    std::vector<std::pair<std::string, bool>> EditItems() const {
        std::vector<std::pair<std::string, bool>> items;
        for (const auto& item : editor->EditMenu()->Items)
            items.emplace_back(item->Text, item->Enabled);
        return items;
    }
    // The modifiers go down before the key and are let go only in a later step, so they are still
    // held while the editor handles the key. Both steps copy the arguments, which are gone when
    // Play() runs them.
    void ThenChord(std::vector<uint32_t> modifiers, uint32_t key) {
        Then("hold the modifiers and press a key", [this, modifiers, key] {
            for (uint32_t m : modifiers) window.PressKey(m);
            window.PressKey(key);
            return true;
        });
        Then("let go", [this, modifiers, key] {
            window.ReleaseKey(key);
            for (uint32_t m : modifiers) window.ReleaseKey(m);
            return true;
        });
    }
    void ThenBrowse() {
        ThenChoose({"Resource", "Edit Resource"});
        Then("the browser opens", [&] { return editor->Browser().BrowserForm() != nullptr; });
    }
    void ThenBrowserRow(const std::string& text) {
        Then("click row " + text,
             [this, text] { return designer.ClickRow(editor->Browser().List(), text, false); });
    }
    // Groups keep their state from one showing of the browser to the next.
    void ThenBrowserGroupOpen(const std::string& text) {
        Then("open group " + text,
             [this, text] { return designer.OpenGroup(editor->Browser().List(), text); });
    }
    void ThenBrowserPress(const std::string& caption) {
        Then("press " + caption,
             [this, caption] { return designer.Press(editor->Browser().BrowserForm(), caption); });
    }
};

TEST_F(DatabaseHistoryGuiTest, TheEditMenuNamesTheStepAndUndoesAFormsOkAsOneStep) {
    Start();
    auto& guard = Add<NpcResource>("GUARD");
    guard.Name = "Guard";
    guard.Sight = 9;
    // Everything set up so far counts as saved, so the label carries no star until a step changes
    // something.
    Database().MarkSaved();
    const std::vector<RecordState> saved = Snapshot(Database());
    // Records added directly to the database are no steps, so both entries start disabled and
    // without a name.
    EXPECT_EQ(EditItems(),
              (std::vector<std::pair<std::string, bool>>{{"Undo", false}, {"Redo", false}}));
    // An Ok that changes nothing is no step.
    ThenEdit("GUARD");
    ThenPress(NpcCaption("GUARD"), "Ok");
    ThenClosed(NpcCaption("GUARD"));
    Then("no step", [&] {
        EXPECT_FALSE(editor->Commands().History().CanUndo());
        return true;
    });
    ThenEdit("GUARD");
    ThenRetype(NpcCaption("GUARD"), "Name:", "Watchman");
    // A second field changes in the same form, so that one undo has to bring back two values.
    ThenRetype(NpcCaption("GUARD"), "Sprite Image:", "WATCH");
    ThenPress(NpcCaption("GUARD"), "Ok");
    ThenClosed(NpcCaption("GUARD"));
    Then("the Edit menu names the step", [&] {
        EXPECT_EQ(editor->DatabaseLabel(), "<New Database> *");
        return designer.OpenMenu("Edit");
    });
    Then("its drop-down", [&] {
        // The drop-down may not be there yet right after the menu was opened.
        if (designer.DropDownItems().empty()) return false;
        EXPECT_EQ(designer.DropDownItems(),
                  (std::vector<std::string>{"Undo Edit NPC GUARD", "Redo"}));
        return true;
    });
    Then("choose the undo", [&] { return designer.Choose("Undo Edit NPC GUARD"); });
    Then("both fields are back and the mark is gone", [&] {
        EXPECT_EQ(Snapshot(Database()), saved);
        // The star goes without saving, because the undo returned to the saved state.
        EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
        EXPECT_EQ(EditItems(), (std::vector<std::pair<std::string, bool>>{
                                   {"Undo", false}, {"Redo Edit NPC GUARD", true}}));
        // Without a focused control Ctrl+Y reaches the database's history instead of a field.
        SetFocus(nullptr);
        return true;
    });
    ThenChord({platform::kKeyCtrl}, 'Y');
    Then("redone", [&] {
        EXPECT_EQ(Npc("GUARD").Name, "Watchman");
        EXPECT_EQ(Npc("GUARD").Sprite, "WATCH");
        return editor->DatabaseLabel() == "<New Database> *";
    });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("undone again", [&] { return editor->DatabaseLabel() == "<New Database>"; });
    Play();
    EXPECT_EQ(Npc("GUARD").Name, "Guard");
    // Sight was never typed into and has to come through Ok, undo and redo unchanged.
    EXPECT_EQ(Npc("GUARD").Sight, 9);
}

TEST_F(DatabaseHistoryGuiTest, AnUndoneDeleteComesBackWhileAnotherEditorStaysOpen) {
    Start();
    Add<NpcResource>("ARCHER").Name = "Archer";
    // The index is set so that the test can tell a restored record from a new one with the same
    // name.
    Add<NpcResource>("GUARD").Index = 3;
    Add<NpcResource>("SCOUT");
    Database().MarkSaved();
    const std::vector<RecordState> saved = Snapshot(Database());
    ThenEdit("ARCHER");
    Then("the archer's form", [&] { return FormTitled(NpcCaption("ARCHER")) != nullptr; });
    ThenBrowse();
    ThenBrowserGroupOpen("*NPCS*");
    ThenBrowserRow("GUARD");
    ThenBrowserPress("Delete");
    ThenAnswer("Are you sure you want to delete resource \"GUARD\"?", "Yes");
    ThenAnswer(
        "This object may already be in use on a game server.  Do you really want to delete "
        "it?",
        "Yes");
    Then("deleted", [&] { return Database().Find("GUARD") == nullptr; });
    // Ctrl+Z in the browser: the list shows the resource again.
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("back in the list", [&] {
        // The list has to be filled again by the undo itself, since the browser stays open all the
        // while.
        const auto rows = Designer::Rows(editor->Browser().List());
        return std::find(rows.begin(), rows.end(), "GUARD") != rows.end();
    });
    ThenBrowserPress("Cancel");
    Play();
    EXPECT_EQ(Snapshot(Database()), saved);
    EXPECT_EQ(Database().Find("GUARD")->Index, 3);
    // The archer's editor was open during the delete and the undo, and neither may close it.
    EXPECT_NE(FormTitled(NpcCaption("ARCHER")), nullptr);
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
}

TEST_F(DatabaseHistoryGuiTest, ARenameCarriesTheFieldsAndAnOpenFormShowsEachState) {
    Start();
    // Both records name the image, which makes the 2 in the question below. ARCHER is open in an
    // editor during the rename and GUARD is not, so one test covers both cases.
    Add<NpcResource>("ARCHER").Sprite = "PIC";
    Add<NpcResource>("GUARD").Sprite = "PIC";
    test::AddNamed(Database(), ResourceType::Image, "PIC");
    Database().MarkSaved();
    ThenEdit("ARCHER");
    Then("the archer's form", [&] { return FormTitled(NpcCaption("ARCHER")) != nullptr; });
    ThenBrowse();
    ThenBrowserGroupOpen("*IMAGES*");
    ThenBrowserRow("PIC");
    ThenBrowserPress("Rename");
    // The name is typed in small letters and stored in capitals, as the next question shows.
    ThenAnswer("Please enter a new name for resource \"PIC\":", "Ok", "picture");
    ThenAnswer("2 resources name \"PIC\". Change them to \"PICTURE\" as well?", "Yes");
    Then("the open form shows the new name", [&] {
        Form* form = FormTitled(NpcCaption("ARCHER"));
        if (form == nullptr) return false;
        // Nobody typed into this form: the rename has to refresh the field of an editor that is
        // already open.
        EXPECT_EQ(FieldBeside(form, "Sprite Image:")->Text, "PICTURE");
        EXPECT_EQ(Npc("GUARD").Sprite, "PICTURE");
        return true;
    });
    Then("focus in the browser", [&] {
        // The archer's form is open as well. With the focus in one of its fields Ctrl+Z would not
        // be the browser's to handle.
        SetFocus(editor->Browser().NameField());
        return true;
    });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("one undo takes back the rename and both fields", [&] {
        Form* form = FormTitled(NpcCaption("ARCHER"));
        // Waits until the old name is back before looking at the fields.
        if (form == nullptr || Database().Find("PIC") == nullptr) return false;
        EXPECT_EQ(FieldBeside(form, "Sprite Image:")->Text, "PIC");
        EXPECT_EQ(Npc("GUARD").Sprite, "PIC");
        EXPECT_EQ(Database().Find("PICTURE"), nullptr);
        return true;
    });
    ThenBrowserPress("Cancel");
    Play();
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
}

TEST_F(DatabaseHistoryGuiTest, UsedByListsEveryFieldAndOpensTheOneDoubleClicked) {
    Start();
    test::BuildEveryReference(Database());
    Database().MarkSaved();
    ThenBrowse();
    ThenBrowserGroupOpen("*IMAGES*");
    ThenBrowserRow("PIC");
    ThenBrowserPress("Used By");
    Then("the list of fields", [&] {
        Form* form = FormTitled("Used By PIC");
        if (form == nullptr) return false;
        // The expected lines come from the same helper that built the records, and its first entry
        // is the one for PIC.
        EXPECT_EQ(Designer::Rows(Designer::ListOf(form)), test::EveryReferenceTarget()[0].Lines);
        return true;
    });
    Then("double click the guard's line", [&] {
        // A line gives the type, the name and the field, and the double click opens the record
        // that holds the field.
        return designer.ClickRow(Designer::ListOf(FormTitled("Used By PIC")), "npc GUARD: Sprite",
                                 true);
    });
    Then("the guard's editor, without the browser", [&] {
        // Opening the record has to close both the list and the browser behind it.
        return FormTitled(NpcCaption("GUARD")) != nullptr && FormTitled("Used By PIC") == nullptr &&
               editor->Browser().BrowserForm() == nullptr;
    });
    ThenPress(NpcCaption("GUARD"), "Cancel");
    ThenClosed(NpcCaption("GUARD"));
    Play();
}

}  // namespace
}  // namespace tarn
