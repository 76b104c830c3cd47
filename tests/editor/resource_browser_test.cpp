// The resource browser, the script picker and the editor list as a designer uses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "database/game_database.h"
#include "database/records/resource_factory.h"
#include "database/records/scripts_resource.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor_gui_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "gui/controls/scroll_bar.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using test::Designer;
using test::EditorGuiTest;
using testing::ElementsAre;

// A stand-in editor form with a Close button, for the editor list's rules.
class StandInEditor : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    // Counts successful opens over all instances, so a test can tell an editor brought forward
    // from one opened again. It is static because the tests never hold the instance that the
    // table's factory makes.
    static int Opened;
    // Returns false when the form or the button cannot be made. The count goes up only after both
    // exist, so a failed open is not counted.
    bool Open() override {
        Form* form = CreateForm(GetScreen(), 20, 40, 240, 100);
        if (form == nullptr) return false;
        SetForm(form);
        form->SetTitle(("Editing " + EditedResource->ResourceName()).c_str());
        Button* close = CreateButton(form, 80, 60, 80, 24);
        if (close == nullptr) return false;
        close->SetText("Close");
        // The handler captures this, so the editor has to live as long as its button can be
        // clicked. Closing goes through the context so that the editor also leaves the editor
        // list, not just the screen.
        close->ClickHandler = [this](Control*) { Context().CloseResourceEditor(this); };
        ++Opened;
        return true;
    }
};
int StandInEditor::Opened = 0;

class BrowserTest : public EditorGuiTest {
protected:
    void SetUp() override {
        EditorGuiTest::SetUp();
        // The counter is static and would otherwise carry over from one test to the next in the
        // same process.
        StandInEditor::Opened = 0;
        editor->Table().Register(ResourceType::Map, [](EditorContext& context) {
            return std::unique_ptr<ResourceEditor>(new StandInEditor(context));
        });
    }
    void TearDown() override { EditorGuiTest::TearDown(); }
    // Creates a resource and hands it to the database, which owns it from then on. The returned
    // reference is good only while the resource stays in the database. Pass an index other than
    // the default for a resource that counts as exported, as the delete test does with 4.
    Resource& Add(ResourceType type, const std::string& name, std::uint16_t index = 0xFFFF) {
        auto resource = CreateResource(type);
        resource->SetResourceName(name);
        resource->Index = index;
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        Resource* raw = resource.get();
        EXPECT_TRUE(Database().Add(std::move(resource)));
        return *raw;
    }
    Form* BrowserForm() { return editor->Browser().BrowserForm(); }
    ListBox* BrowserList() { return editor->Browser().List(); }
    std::string NameField() {
        EditField* field = editor->Browser().NameField();
        return field ? field->Text : "<none>";
    }
    // Queues two steps: the menu choice, then a check that the form is there, so the steps queued
    // after it can use the browser.
    void ThenBrowse() {
        ThenChoose({"Resource", "Edit Resource"});
        Then("the browser opens", [&] { return BrowserForm() != nullptr; });
    }
    void ThenClickRow(const std::string& text, bool twice = false) {
        // The text is captured by value because the parameter is gone by the time the step runs.
        Then("click row " + text,
             [this, text, twice] { return designer.ClickRow(BrowserList(), text, twice); });
    }
    void ThenPress(const std::string& caption) {
        Then("press " + caption,
             [this, caption] { return designer.Press(BrowserForm(), caption); });
    }
};

// The rows of the unfiltered browser while every group is closed, in alphabetical order. The two
// fixed resources stand after them, outside any group.
const std::vector<std::string> kHeaders = {"*CLASSES*", "*IMAGES*", "*MAPS*",   "*MIDIS*", "*NPCS*",
                                           "*OBJECTS*", "*SHOWS*",  "*SKILLS*", "*WAVS*"};

// Takes the rows by value, so adding to them leaves kHeaders as it is for the other tests.
std::vector<std::string> With(std::vector<std::string> rows,
                              std::initializer_list<std::string> more) {
    rows.insert(rows.end(), more);
    return rows;
}

TEST_F(BrowserTest, NewDatabaseShowsTheHeadersAndTheTwoFixedResources) {
    Start();
    ThenBrowse();
    Then("look at the list", [&] {
        Form* form = BrowserForm();
        EXPECT_EQ(form->TitleLabel->Text, "Select a Resource to Edit");
        EXPECT_TRUE(form->Modal);
        EXPECT_EQ(form->Width, 300);
        EXPECT_EQ(form->Height, 350);
        // This is the centred place on a screen of 800 by 600: (800 - 300) / 2 = 250 across and
        // (600 - 350) / 2 = 125 down.
        EXPECT_EQ(form->X, 250);
        EXPECT_EQ(form->Y, 125);
        EXPECT_EQ(GetFocus(), editor->Browser().NameField());
        EXPECT_EQ(Designer::Rows(BrowserList()), With(kHeaders, {"GAME_SCRIPTS", "GAME_OPTIONS"}));
        return true;
    });
    // Select with an empty name field leaves the browser open.
    ThenPress("Select");
    Then("still open", [&] { return BrowserForm() != nullptr; });
    ThenPress("Cancel");
    Then("closed", [&] { return BrowserForm() == nullptr; });
    Play();
    // Read after Play, when the queued steps have run. Cancel must leave no picked name at all,
    // not an empty one.
    EXPECT_FALSE(editor->Browser().PickedName());
}

// Takes one browser through its outcomes: a name opened by button, the same name opened again by
// double click, a type that has no editor, and a typed name that does not exist.
TEST_F(BrowserTest, GroupsExpandAndAClickedNameIsOpened) {
    Start();
    Add(ResourceType::Map, "TOWN");
    Add(ResourceType::Wav, "HIT");
    Add(ResourceType::Map, "CAVE");
    ThenBrowse();
    ThenClickRow("*MAPS*", true);
    // TOWN was added before CAVE and stays before it, so names within a group are not sorted
    // alphabetically.
    Then("the maps show in database order", [&] {
        EXPECT_EQ(Designer::Rows(BrowserList()),
                  (std::vector<std::string>{"*CLASSES*", "*IMAGES*", "*MAPS*", "TOWN", "CAVE",
                                            "*MIDIS*", "*NPCS*", "*OBJECTS*", "*SHOWS*", "*SKILLS*",
                                            "*WAVS*", "GAME_SCRIPTS", "GAME_OPTIONS"}));
        return true;
    });
    ThenClickRow("CAVE");
    Then("its name is in the field", [&] { return NameField() == "CAVE"; });
    // A single click on a header selects its row but must not copy "*WAVS*" into the name field,
    // or Select would look up a header as a resource.
    ThenClickRow("*WAVS*");
    Then("a header changes nothing", [&] { return NameField() == "CAVE"; });
    ThenPress("Select");
    Then("its editor opens", [&] { return designer.FormTitled("Editing CAVE") != nullptr; });
    // A second Edit Resource of the same resource brings that editor forward.
    // The maps are still open from the first time.
    ThenBrowse();
    ThenClickRow("CAVE", true);
    // Waits until the browser has closed and only then checks. Opened still at 1 shows that no
    // second editor was made, and the last child of the screen is the form drawn in front.
    Then("one editor only", [&] {
        if (BrowserForm() != nullptr) return false;
        EXPECT_EQ(editor->Editors().Count(), 1u);
        EXPECT_EQ(StandInEditor::Opened, 1);
        EXPECT_EQ(GetScreen()->Children().back().get(), designer.FormTitled("Editing CAVE"));
        return true;
    });
    // A type without an editor.
    Then("wavs without an editor", [&] {
        // Done inside a step so that it happens in its turn among the queued steps. Without a
        // factory the open fails, which must end in a message and not in a crash.
        editor->Table().Register(ResourceType::Wav, nullptr);
        return true;
    });
    ThenBrowse();
    ThenClickRow("*WAVS*", true);
    ThenClickRow("HIT", true);
    ThenAnswer("Unable to load resource.  Possible cause: out of memory.", "OK");
    // A typed name is taken as typed and then looked up.
    ThenBrowse();
    Then("type a name", [&] {
        // Typed in lower case on purpose: the message below has to quote the text exactly as it
        // was entered.
        designer.Type("ghost");
        return true;
    });
    ThenPress("Select");
    ThenAnswer("\"ghost\" is not a valid resource!", "OK");
    Then("close the editor",
         [&] { return designer.Press(designer.FormTitled("Editing CAVE"), "Close"); });
    // Both are checked, since an editor could leave the list while its form stayed on the screen,
    // or the other way round.
    Then("no editor",
         [&] { return editor->Editors().Count() == 0 && !designer.FormTitled("Editing CAVE"); });
    Play();
}

// Names are stored in upper case and looked up without regard to case: "village" becomes
// "VILLAGE", and Find("village") still finds it.
TEST_F(BrowserTest, RenameThroughTheDatabase) {
    Start();
    Add(ResourceType::Map, "TOWN");
    ThenBrowse();
    ThenClickRow("*MAPS*", true);
    ThenClickRow("TOWN");
    ThenPress("Rename");
    ThenAnswer("Please enter a new name for resource \"TOWN\":", "Ok", "village");
    Then("renamed everywhere", [&] {
        EXPECT_NE(std::find(Designer::Rows(BrowserList()).begin(),
                            Designer::Rows(BrowserList()).end(), "VILLAGE"),
                  Designer::Rows(BrowserList()).end());
        // The field has to follow the rename, because the next Rename takes the resource's name
        // from it without another click on the row.
        EXPECT_EQ(NameField(), "VILLAGE");
        EXPECT_EQ(Database().Find("TOWN"), nullptr);
        return Database().Find("village") != nullptr;
    });
    ThenPress("Rename");
    // "Village" differs from the present name only in case, so it counts as already in use, even
    // though the resource using it is the one being renamed.
    ThenAnswer("Please enter a new name for resource \"VILLAGE\":", "Ok", "Village");
    ThenAnswer("Unable to rename, resource name already in use!", "OK");
    ThenClickRow("GAME_OPTIONS");
    ThenPress("Rename");
    ThenAnswer("Cannot rename Options or Scripts resources!", "OK");
    ThenPress("Cancel");
    Play();
    // The refused rename must leave the stored name untouched.
    EXPECT_EQ(Database().Find("VILLAGE")->ResourceName(), "VILLAGE");
}

// An index other than the default brings the second question. The resource goes only after Yes to
// both, and an editor open on it goes with it.
TEST_F(BrowserTest, DeleteAsksTwiceForExportedResourcesAndKeepsTheFixedOnes) {
    Start();
    Add(ResourceType::Map, "TOWN", 4);
    // Gives the fixed resource an index too, so that it also gets the second question before the
    // refusal.
    Database().Find("GAME_OPTIONS")->Index = 1;
    ThenBrowse();
    ThenClickRow("*MAPS*", true);
    ThenClickRow("TOWN", true);  // opens its editor and closes the browser
    Then("editor open", [&] { return editor->Editors().Count() == 1; });
    ThenBrowse();  // the maps still open
    ThenClickRow("TOWN");
    ThenPress("Delete");
    ThenAnswer("Are you sure you want to delete resource \"TOWN\"?", "Yes");
    ThenAnswer(
        "This object may already be in use on a game server.  Do you really want to delete it?",
        "No");
    // No to the second question has to leave both the resource and its open editor alone.
    Then("kept",
         [&] { return Database().Find("TOWN") != nullptr && editor->Editors().Count() == 1; });
    // Pressed without clicking the row again: the name field still holds "TOWN" after the refused
    // deletion.
    ThenPress("Delete");
    ThenAnswer("Are you sure you want to delete resource \"TOWN\"?", "Yes");
    ThenAnswer(
        "This object may already be in use on a game server.  Do you really want to delete it?",
        "Yes");
    Then("deleted with its editor", [&] {
        EXPECT_EQ(Database().Find("TOWN"), nullptr);
        EXPECT_EQ(editor->Editors().Count(), 0u);
        EXPECT_EQ(designer.FormTitled("Editing TOWN"), nullptr);
        // The maps group is still open but has nothing left in it, so the rows are the same as
        // with every group closed.
        EXPECT_EQ(Designer::Rows(BrowserList()), With(kHeaders, {"GAME_SCRIPTS", "GAME_OPTIONS"}));
        // Deleting does not clear the field, so it now names a resource that no longer exists.
        EXPECT_EQ(NameField(), "TOWN");
        return true;
    });
    ThenClickRow("GAME_OPTIONS");
    ThenPress("Delete");
    ThenAnswer("Are you sure you want to delete resource \"GAME_OPTIONS\"?", "Yes");
    ThenAnswer(
        "This object may already be in use on a game server.  Do you really want to delete it?",
        "Yes");
    // The refusal comes after both questions, not in place of them, so the answers have to be
    // queued in this order.
    ThenAnswer("Cannot delete Options or Scripts resources!", "OK");
    ThenPress("Cancel");
    Play();
    EXPECT_NE(Database().Find("GAME_OPTIONS"), nullptr);
}

// With a type given, the picker shows bare names without group headers, and its result is the text
// of the field, whether or not such a resource exists.
TEST_F(BrowserTest, FilteredPickerListsOneTypeAndReturnsTheNameAsTyped) {
    Start();
    Add(ResourceType::Map, "TOWN");
    Add(ResourceType::Wav, "HIT");
    Add(ResourceType::Map, "CAVE");
    // Queued before PickResource is called, because that call returns only when the picker is done
    // and these steps have to run while it waits. Play is not needed here for the same reason.
    Then("see the maps", [&] {
        if (BrowserForm() == nullptr) return false;
        EXPECT_EQ(BrowserForm()->TitleLabel->Text, "Select a Map");
        EXPECT_EQ(Designer::Rows(BrowserList()), (std::vector<std::string>{"TOWN", "CAVE"}));
        designer.Type("somewhere");
        return true;
    });
    ThenPress("Select");
    // No resource has this name, yet it comes back unchanged: the picker does not look names up,
    // unlike the browser opened from the menu.
    EXPECT_EQ(editor->Context().PickResource("Select a Map", 1), "somewhere");

    Then("no shows",
         [&] { return BrowserForm() != nullptr && Designer::Rows(BrowserList()).empty(); });
    ThenPress("Cancel");
    // Cancel gives nullopt, which a caller can tell from a name.
    EXPECT_EQ(editor->Context().PickResource("Select a Show", 11), std::nullopt);
    EXPECT_TRUE(window.Finished());
}

TEST_F(BrowserTest, ScriptPickerListsTheScriptFunctions) {
    Start();
    // The cast is to a reference, so a resource of another type would throw and fail the test at
    // once. The reference is not to be used after GAME_SCRIPTS is removed near the end.
    auto& scripts = dynamic_cast<ScriptsResource&>(*Database().Find("GAME_SCRIPTS"));
    Then("empty in a new database", [&] {
        Form* form = editor->Scripts().PickerForm();
        if (form == nullptr) return false;
        EXPECT_EQ(form->TitleLabel->Text, "Select a script");
        EXPECT_EQ(form->X, 10);
        EXPECT_EQ(form->Y, 30);
        EXPECT_TRUE(Designer::Rows(editor->Scripts().List()).empty());
        // A name missing from the script is accepted as typed, so a designer can name a function
        // before it has been written.
        designer.Type("NoSuchScript");
        return designer.Press(form, "Select");
    });
    EXPECT_EQ(editor->Context().PickScript("Select a script"), "NoSuchScript");

    ScriptFunctionEntry join;
    join.Name = "ONJOIN";
    ScriptFunctionEntry attack;
    attack.Name = "ONATTACK";
    // Sets the function names directly, so the test needs no script source. The list shows them in
    // the order given, ONJOIN before ONATTACK, which is not alphabetical.
    scripts.Compiled.SetFunctions({join, attack});
    Then("pick by double click", [&] {
        if (editor->Scripts().PickerForm() == nullptr) return false;
        EXPECT_EQ(Designer::Rows(editor->Scripts().List()),
                  (std::vector<std::string>{"ONJOIN", "ONATTACK"}));
        return designer.ClickRow(editor->Scripts().List(), "ONATTACK", true);
    });
    EXPECT_EQ(editor->Context().PickScript("Select a Join Script"), "ONATTACK");

    Then("cancel", [&] { return designer.Press(editor->Scripts().PickerForm(), "Cancel"); });
    EXPECT_EQ(editor->Context().PickScript("Select a See Script"), std::nullopt);

    // No step is queued for the next call, so without its scripts resource the picker has to
    // return nullopt by itself and not wait for input.
    Database().Remove("GAME_SCRIPTS");
    EXPECT_EQ(editor->Context().PickScript("Select a script"), std::nullopt);
    EXPECT_TRUE(window.Finished());
}

TEST_F(BrowserTest, EmptySelectStaysOpenAndHeadersGiveRenameAndDeleteNothing) {
    Start();
    Add(ResourceType::Map, "TOWN");
    ThenBrowse();
    Then("the buttons stand in a column right of the list", [&] {
        // Each button has to stand lower than the one before it, so the captions in the loop are
        // also their order from top to bottom.
        int y = 0;
        for (const char* caption : {"Select", "Cancel", "Rename", "Delete"}) {
            const Control* button = nullptr;
            for (const auto& child : BrowserForm()->Children()) {
                // The type is checked first because the static_cast is valid only for a child that
                // really is a button.
                if (child->TypeId() == kTypeButton &&
                    static_cast<Button*>(child.get())->Text == caption)
                    button = child.get();
            }
            EXPECT_NE(button, nullptr) << caption;
            // The failure is already recorded, so the step ends here as done and the null pointer
            // is not used below.
            if (button == nullptr) return true;
            EXPECT_GE(button->X, BrowserList()->X + BrowserList()->Width) << caption;
            EXPECT_GT(button->Y, y) << caption;
            y = button->Y;
        }
        return true;
    });
    ThenPress("Select");
    // The browser being the topmost dialogue shows that no message was opened over it.
    Then("still open with nothing picked",
         [&] { return BrowserForm() != nullptr && designer.Dialogue() == BrowserForm(); });
    // A header puts nothing in the name field, so Rename and Delete have no name to work on and
    // must not ask anything.
    ThenClickRow("*MAPS*");
    ThenPress("Rename");
    ThenPress("Delete");
    Then("no question, nothing changed", [&] {
        EXPECT_EQ(designer.Dialogue(), BrowserForm());
        EXPECT_NE(Database().Find("TOWN"), nullptr);
        EXPECT_EQ(NameField(), "");
        return true;
    });
    ThenPress("Cancel");
    Play();
    EXPECT_EQ(BrowserForm(), nullptr);
}

TEST_F(BrowserTest, ScriptPickerSelectWithAnEmptyFieldStaysOpen) {
    Start();
    Then("select with nothing typed", [&] {
        Form* form = editor->Scripts().PickerForm();
        return form != nullptr && designer.Press(form, "Select");
    });
    // Finding the form again proves that the empty Select did not close it. The nullopt below
    // therefore comes from Cancel.
    Then("still open, then cancel", [&] {
        Form* form = editor->Scripts().PickerForm();
        return form != nullptr && designer.Press(form, "Cancel");
    });
    EXPECT_EQ(editor->Context().PickScript("Select a script"), std::nullopt);
    EXPECT_TRUE(window.Finished());
}

// The list follows the name field: the first name starting with the typed
// text is selected, its group opened and scrolled into view, and the field
// keeps what was typed. Up and Down walk the shown names and copy them.
TEST_F(BrowserTest, TypingSelectsTheFirstNameStartingWithItAndUpDownWalkTheNames) {
    Start();
    // Gives AREA10 to AREA29. Twenty names make the list longer than its box, so a match near the
    // end has to be scrolled to.
    for (int i = 0; i < 20; ++i) Add(ResourceType::Map, "AREA" + std::to_string(10 + i));
    Add(ResourceType::Wav, "LANE");
    Add(ResourceType::Wav, "LANTERN");
    ThenBrowse();
    // The selected row is shown: between the scroll position and the last row shown.
    const auto shownSelected = [this](const std::string& name) {
        const ListBox* list = BrowserList();
        if (list->SelectedItem == nullptr || list->SelectedItem->Text != name) return false;
        // Items in closed groups are not among these rows, so the row number found below counts
        // what is really shown and can be compared with the scroll position.
        const std::vector<ListRow> rows = list->VisibleRows();
        int row = 0;
        while (rows[static_cast<std::size_t>(row)].Item != list->SelectedItem) ++row;
        // The scroll value is the first row shown. With a value of 12 and room for 10 lines, rows
        // 12 to 21 count as shown. The whole-number division leaves out a line that fits only in
        // part.
        const int top = list->VScroll->Value;
        return row >= top && row < top + list->Height / list->LineHeight();
    };
    Then("type area29", [&] {
        designer.Type("area29");
        return true;
    });
    Then("AREA29 selected and shown, the field as typed", [&] {
        if (!shownSelected("AREA29")) return false;
        // AREA29 is row 22: three headers take rows 0 to 2 and AREA10 is row 3, so the list must
        // have scrolled to show it.
        EXPECT_GT(BrowserList()->VScroll->Value, 0);
        EXPECT_EQ(NameField(), "area29");
        return true;
    });
    Then("retype lan", [&] {
        // Six backspaces take out the six characters of "area29" before the new text.
        designer.Type("\b\b\b\b\b\blan");
        return true;
    });
    Then("LANE, the first starting with it, in the opened wavs",
         [&] { return shownSelected("LANE") && NameField() == "lan"; });
    Then("type t", [&] {
        // "lanT" no longer fits LANE, so the selection moves on to LANTERN. The match ignores
        // case, while the field keeps the mixed case as typed.
        designer.Type("T");
        return true;
    });
    Then("LANTERN", [&] { return shownSelected("LANTERN") && NameField() == "lanT"; });
    // The walk starts at LANTERN. Going up from LANE skips all the headers between the wavs and
    // the maps to reach AREA29, and going down from the last wav reaches GAME_SCRIPTS, outside the
    // groups.
    const std::pair<uint32_t, const char*> walk[] = {{platform::kKeyUp, "LANE"},
                                                     {platform::kKeyUp, "AREA29"},
                                                     {platform::kKeyDown, "LANE"},
                                                     {platform::kKeyDown, "LANTERN"},
                                                     {platform::kKeyDown, "GAME_SCRIPTS"}};
    for (const auto& [key, name] : walk) {
        // The key is captured by value because the loop variable has changed or gone by the time
        // Play runs the step.
        Then("walk", [this, key] {
            window.PressKey(key);
            window.ReleaseKey(key);
            return true;
        });
        Then(std::string("at ") + name, [&, name] {
            EXPECT_EQ(NameField(), name);
            return shownSelected(name);
        });
    }
    ThenPress("Cancel");
    Play();
}

// Select with a partial name opens the resource the list selected for it;
// with no name starting so, the message stays.
TEST_F(BrowserTest, SelectWithAPartialNameOpensTheSelectedMatch) {
    Start();
    Add(ResourceType::Map, "TOWN");
    Add(ResourceType::Map, "TAVERN");
    ThenBrowse();
    Then("type ta", [&] {
        // Only TAVERN starts with "ta". TOWN comes before it in the list and must be passed over.
        designer.Type("ta");
        return true;
    });
    Then("TAVERN selected", [&] {
        return BrowserList()->SelectedItem != nullptr &&
               BrowserList()->SelectedItem->Text == "TAVERN";
    });
    ThenPress("Select");
    Then("TAVERN opened", [&] { return designer.FormTitled("Editing TAVERN") != nullptr; });
    ThenBrowse();
    Then("type t", [&] {
        // Both names start with "t". TOWN wins because it was added first, although TAVERN comes
        // first alphabetically.
        designer.Type("t");
        return true;
    });
    Then("TOWN selected", [&] {
        return BrowserList()->SelectedItem != nullptr &&
               BrowserList()->SelectedItem->Text == "TOWN";
    });
    Then("type x", [&] {
        // "tx" fits no name. Select must then complain about the typed text and not open TOWN,
        // which the list had selected a moment before.
        designer.Type("x");
        return true;
    });
    ThenPress("Select");
    ThenAnswer("\"tx\" is not a valid resource!", "OK");
    Play();
    EXPECT_EQ(designer.FormTitled("Editing TOWN"), nullptr);
}

// The opposite of Select in the browser opened from the menu: there a partial name is completed to
// the selected match, here the caller gets "to" although TOWN is selected.
TEST_F(BrowserTest, ATypedPickerReturnsTheTextAsTypedWhateverTheListSelects) {
    Start();
    Add(ResourceType::Map, "TOWN");
    Then("type to", [&] {
        if (BrowserForm() == nullptr) return false;
        designer.Type("to");
        return true;
    });
    Then("TOWN selected", [&] {
        return BrowserList()->SelectedItem != nullptr &&
               BrowserList()->SelectedItem->Text == "TOWN";
    });
    ThenPress("Select");
    EXPECT_EQ(editor->Context().PickResource("Select a Map", 1), "to");
}

TEST_F(BrowserTest, GroupsKeepTheirStateFromOneOpeningToTheNext) {
    Start();
    Add(ResourceType::Map, "TOWN");
    const auto mapsOpen = [this] {
        const std::vector<std::string> rows = Designer::Rows(BrowserList());
        // TOWN has a row only while its group is open, so finding it tells the state of the group.
        return std::find(rows.begin(), rows.end(), "TOWN") != rows.end();
    };
    ThenBrowse();
    Then("closed at first", [&] { return !mapsOpen(); });
    // A double click turns the group over: this one opens it and the later one closes it. The form
    // is closed in between, so the state has to outlive it.
    ThenClickRow("*MAPS*", true);
    ThenPress("Cancel");
    ThenBrowse();
    Then("still open", [&] { return mapsOpen(); });
    ThenClickRow("*MAPS*", true);
    ThenPress("Cancel");
    ThenBrowse();
    Then("closed again", [&] {
        EXPECT_FALSE(mapsOpen());
        return true;
    });
    ThenPress("Cancel");
    Play();
}

TEST(PlaceNextTo, BelowTheAskerOrAboveItAndAlwaysOnScreen) {
    // The first numbers place the asking box and the last two are the expected place of the
    // window. Below is tried first, then above, then the lowest place that fits. For example 226 +
    // 24 + 350 = 600 just fits below, while 349 - 350 = -1 just misses above and gives 600 - 350 =
    // 250.
    struct Case {
        const char* Where;
        int AskerX, AskerY, AskerHeight;
        int X, Y;
    };
    // A window of 300 by 350 on a screen of 800 by 600, next to a box 80 wide.
    const Case cases[] = {
        {"top left: below", 0, 0, 24, 0, 24},
        {"room below just so", 100, 226, 24, 100, 250},
        {"one pixel short above, none below: as low as fits", 100, 349, 24, 100, 250},
        {"room above just so", 100, 350, 24, 100, 0},
        {"no room below, room above", 100, 377, 24, 100, 27},
        {"bottom edge: above", 100, 576, 24, 100, 226},
        {"right edge: kept on screen", 780, 100, 24, 500, 124},
        {"left of the screen: kept on it", -40, 100, 24, 0, 124},
        {"no room either way: as low as fits", 100, 300, 24, 100, 250},
    };
    for (const Case& c : cases) {
        // The width of 80 does not move the window: it lines up with the box's left edge and
        // shifts only to stay on the screen, as 780 becomes 800 - 300 = 500.
        const WindowPlace place =
            PlaceNextTo(c.AskerX, c.AskerY, 80, c.AskerHeight, 300, 350, 800, 600);
        EXPECT_EQ(place.X, c.X) << c.Where;
        EXPECT_EQ(place.Y, c.Y) << c.Where;
    }
}

// A picker asked for by a button opens next to that button, wherever on the
// screen the button is; asked for from the menu, it is centred.
TEST_F(BrowserTest, APickerOpensNextToTheButtonThatAskedForIt) {
    Start();
    struct Case {
        int FormX, FormY;
        bool Above;
    };
    // With a picker of 300 by 350 on 800 by 600, the first button leaves room below. The second,
    // at 560 + 24 = 584, does not, so the picker ends at its top edge. The third would run off the
    // right, so the picker moves back to 500.
    for (const Case c : {Case{0, 40, false}, Case{500, 560, true}, Case{720, 100, false}}) {
        Form* asking = CreateForm(GetScreen(), c.FormX, c.FormY, 80, 40);
        ASSERT_NE(asking, nullptr);
        Button* select = CreateButton(asking, 0, 24, 80, 16);
        ASSERT_NE(select, nullptr);
        // PickResource is not told which button asked. The focused button is taken as the asker,
        // so the focus has to be set before the call.
        SetFocus(select);
        Then("placed", [&, c, select] {
            const Form* picker = BrowserForm();
            if (picker == nullptr) return false;
            const int screenW = GetScreen()->Width;
            const int screenH = GetScreen()->Height;
            EXPECT_GE(picker->X, 0);
            EXPECT_GE(picker->Y, 0);
            EXPECT_LE(picker->X + picker->Width, screenW);
            EXPECT_LE(picker->Y + picker->Height, screenH);
            if (c.Above) {
                EXPECT_EQ(picker->Y + picker->Height, select->AbsoluteY()) << c.FormY;
            } else {
                EXPECT_EQ(picker->Y, select->AbsoluteY() + select->Height) << c.FormY;
            }
            EXPECT_EQ(picker->X, std::min(select->AbsoluteX(), screenW - picker->Width));
            return true;
        });
        ThenPress("Cancel");
        EXPECT_EQ(editor->Context().PickResource("Select a Map", 1), std::nullopt);
        // Removes this case's form, so neither it nor its focused button affects the next case or
        // the centred one after the loop.
        asking->Destroy();
    }
    ThenBrowse();
    Then("centred", [&] {
        EXPECT_EQ(BrowserForm()->X, (GetScreen()->Width - BrowserForm()->Width) / 2);
        return true;
    });
    ThenPress("Cancel");
    Play();
}

// A field's "Select" button opens its picker (a resource or a script
// function) next to itself: below, above when there is no room below, as low
// as fits when there is room neither way, and always fully on the screen,
// wherever on the screen the field's form stands.
TEST_F(BrowserTest, AFieldsSelectButtonOpensItsPickerNextToItAtEveryEdge) {
    Start();
    // The test states the expected side for each case by hand, so it does not repeat the placing
    // rule it is checking.
    enum Side { kBelow, kAbove, kLowestFit };
    struct Case {
        const char* Where;
        bool Right, Bottom;  // the form against the screen's right, bottom edge
        int MiddleY;         // else, the form's top (-1: at the screen's top)
        Side Expected;
    };
    const Case cases[] = {
        {"top left", false, false, -1, kBelow},
        {"top right", true, false, -1, kBelow},
        {"bottom left", false, true, -1, kAbove},
        {"bottom right", true, true, -1, kAbove},
        {"middle of the left edge", false, false, 250, kLowestFit},
    };
    const int formWidth = 400;
    const int formHeight = 70;
    // Both kinds of picker go through the same cases, because each has its own form but must
    // follow the same placing rule.
    for (const bool script : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.Where) + (script ? " (script)" : " (resource)");
            // Filled in by the first step and read by the later ones. The steps run in Play, long
            // after this turn of the loop has ended, so they share ownership of the pointer and do
            // not refer to a local.
            auto shared = std::make_shared<Button*>(nullptr);
            auto asking = std::make_shared<Form*>(nullptr);
            Then("a form " + what, [this, c, script, shared, asking, formWidth, formHeight] {
                const int screenW = GetScreen()->Width;
                const int screenH = GetScreen()->Height;
                const int x = c.Right ? screenW - formWidth : 0;
                const int y = c.Bottom ? screenH - formHeight : (c.MiddleY < 0 ? 0 : c.MiddleY);
                Form* form = CreateForm(GetScreen(), x, y, formWidth, formHeight);
                if (form == nullptr) return false;
                FormRows rows(*form, editor->Context());
                const FieldPicker picker =
                    script ? FieldPicker::ScriptFunction("Select a script")
                           : FieldPicker::Resource("Select a Map", ResourceType::Map);
                // Builds the row as real editor forms do, so the button found below carries the
                // row's own handler.
                EXPECT_NE(rows.AddPickerRow("Asks", 8, picker), nullptr);
                for (const auto& child : form->Children())
                    if (child->TypeId() == kTypeButton) *shared = static_cast<Button*>(child.get());
                *asking = form;
                if (*shared == nullptr) return false;
                // A real click, unlike the test above, so the focus and the opening of the picker
                // both come from the button's own handling.
                designer.ClickOn(*shared);
                return true;
            });
            Then("placed " + what, [this, c, script, shared, what] {
                Form* picker = script ? editor->Scripts().PickerForm() : BrowserForm();
                if (picker == nullptr) return false;
                const Button* select = *shared;
                const int screenW = GetScreen()->Width;
                const int screenH = GetScreen()->Height;
                EXPECT_GE(picker->X, 0) << what;
                EXPECT_GE(picker->Y, 0) << what;
                EXPECT_LE(picker->X + picker->Width, screenW) << what;
                EXPECT_LE(picker->Y + picker->Height, screenH) << what;
                EXPECT_EQ(picker->X, std::min(select->AbsoluteX(), screenW - picker->Width))
                    << what;
                const int below = select->AbsoluteY() + select->Height;
                const int above = select->AbsoluteY() - picker->Height;
                // In the middle case the form covers 250 to 320. A picker 350 high needs an asker
                // ending at 250 or higher to go below, or starting at 350 or lower to go above, so
                // it ends at the bottom edge of the screen.
                const int expectedY = c.Expected == kBelow   ? below
                                      : c.Expected == kAbove ? above
                                                             : screenH - picker->Height;
                EXPECT_EQ(picker->Y, expectedY) << what;
                // Cancelled before the next step destroys the form, since the button that asked
                // belongs to that form.
                return designer.Press(picker, "Cancel");
            });
            Then("the form goes " + what, [asking] {
                // The pointer is still null if the first step could not make the form.
                if (*asking != nullptr) (*asking)->Destroy();
                return true;
            });
        }
    }
    // Nothing has run until here: the loops only queued three steps for each of the ten
    // combinations.
    Play();
}

// Relative luminance of a 0xRRGGBB colour, and the contrast ratio of two.
double Luminance(uint32_t rgb) {
    // Masks to the lowest byte, so the shifted colour can be passed in without cutting off the
    // higher channels first. Gives 0 to 1, and not in proportion: a value of 128 gives about 0.22.
    const auto channel = [](uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// The contrast of a drawn row: its lightest pixel (the text) against the
// brighter quarter of its pixels (the background at its lightest, the text's
// few pixels left out).
double RowContrast(const platform::HeadlessWindow& window, const ListBox& list, int row) {
    std::vector<double> seen;
    // No scroll offset is added, so the row number fits the picture only while the list stands at
    // its top.
    const int top = list.AbsoluteY() + 2 + row * list.LineHeight();
    for (int y = top; y < top + list.LineHeight(); ++y) {
        for (int x = list.AbsoluteX() + 2; x < list.AbsoluteX() + list.Width - 20; ++x)
            seen.push_back(Luminance(window.PresentedRgb(x, y)));
    }
    std::sort(seen.begin(), seen.end());
    const double text = seen.back();
    // After sorting, three quarters of the pixels are at most this light: with 4000 pixels it is
    // the one at 3000. This holds for light text on a darker ground, as long as the text covers
    // less than a quarter of the row.
    const double ground = seen[seen.size() * 3 / 4];
    // The 0.05 keeps the division defined on a black ground. White on black gives 1.05 / 0.05 =
    // 21, and two equal colours give 1.
    return (text + 0.05) / (ground + 0.05);
}

TEST_F(BrowserTest, GroupHeadersAndNamesAreDrawnAtAContrastOfAtLeastFourAndAHalf) {
    Start();
    Add(ResourceType::Map, "TOWN");
    ThenBrowse();
    ThenClickRow("*MAPS*", true);
    Then("read the rows", [&] {
        const std::vector<std::string> rows = Designer::Rows(BrowserList());
        // One sample of each kind of row: a closed header, an open header, a name inside a group
        // and a name outside the groups.
        for (const char* name : {"*CLASSES*", "*MAPS*", "TOWN", "GAME_OPTIONS"}) {
            const auto at = std::find(rows.begin(), rows.end(), name);
            if (at == rows.end()) return false;
            const double contrast =
                RowContrast(window, *BrowserList(), static_cast<int>(at - rows.begin()));
            EXPECT_GE(contrast, 4.5) << name;
        }
        return true;
    });
    ThenPress("Cancel");
    Play();
}

}  // namespace
}  // namespace tarn
