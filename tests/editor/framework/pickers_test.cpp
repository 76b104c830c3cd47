// The pickers' keys, a pick that ends without Select, Rename and Delete while
// the browser is a typed picker, and waits that outlive what they edit.
#include <gtest/gtest.h>

#include "database/records/map_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/skill_resource.h"
#include "editor/app/database_commands.h"
#include "editor_gui_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "platform/window/window_message.h"
#include "stand_in_editors.h"

namespace tarn {
namespace {

using test::CountingStandIn;
using test::Designer;
using test::EditorGuiTest;
using test::NpcPickerStandIn;
using test::SkillRecordStandIn;

class PickersTest : public EditorGuiTest {
protected:
    void SetUp() override {
        EditorGuiTest::SetUp();
        editor->Table().Register(ResourceType::Map, [](EditorContext& context) {
            return std::make_unique<CountingStandIn>(context);
        });
        editor->Table().Register(ResourceType::Npc, [this](EditorContext& context) {
            return std::make_unique<NpcPickerStandIn>(context, outcome);
        });
        editor->Table().Register(ResourceType::Skill, [this](EditorContext& context) {
            return std::make_unique<SkillRecordStandIn>(context, notes);
        });
        Start();
    }
    // The reference is taken before the move, since the unique_ptr is empty afterwards. The
    // database owns the record, so the reference is good only until the record is removed, which
    // several tests do through the browser.
    template <typename Record>
    Record& Add(const std::string& name) {
        auto resource = std::make_unique<Record>();
        resource->SetResourceName(name);
        Record& raw = *resource;
        EXPECT_TRUE(Database().Add(std::move(resource)));
        return raw;
    }
    // Key down, character and key up go into one step, so no other step can fall between them.
    // Escape brings no character, only the key.
    void ThenKey(uint32_t key) {
        Then("press key " + std::to_string(key), [this, key] {
            window.PressKey(key);
            if (key == platform::kKeyEnter) window.TypeChar(13);  // as SDL sends it
            window.ReleaseKey(key);
            return true;
        });
    }
    // Typing steps name no target control, so they have to come after this one, when the picker is
    // there to receive the text.
    void ThenPickerShows(const std::string& title) {
        Then("the picker " + title,
             [this, title] { return designer.FormTitled(title) != nullptr; });
    }
    // Presses the n-th button with this caption of the form with this title.
    void ThenPressNth(const std::string& form, const std::string& caption, int n = 0) {
        Then("press " + caption + " on " + form, [this, form, caption, n] {
            Form* f = designer.FormTitled(form);
            if (f == nullptr) return false;
            int seen = 0;
            for (const auto& child : f->Children()) {
                // The count goes up only for a button whose caption matches, because && stops at
                // the first false test. With n = 0 the first match compares 0 with 0 and is
                // clicked; with n = 1 it compares 0 with 1, leaves seen at 1, and the second match
                // is clicked.
                if (child->TypeId() == kTypeButton &&
                    static_cast<Button*>(child.get())->Text == caption && seen++ == n) {
                    designer.ClickOn(child.get());
                    return true;
                }
            }
            return false;
        });
    }
    // Holds the picked name, "none" when the pick came back without one, or "gone" when the editor
    // was closed during the pick. Empty means that no Pick handler has finished.
    std::string outcome;
    std::string notes;
};

TEST_F(PickersTest, InTheBrowserATypedNameAndEnterOpensItAndEscapeCancels) {
    Add<MapResource>("TOWN");
    ThenChoose({"Resource", "Edit Resource"});
    ThenPickerShows("Select a Resource to Edit");
    ThenKey(platform::kKeyEnter);  // an empty name: the browser stays
    // A step of its own, so it looks at the browser after the Enter before it has been delivered.
    Then("still shown", [this] { return editor->Browser().IsShown(); });
    Then("type a name", [this] {
        // Lower case on purpose: the editor that opens is that of TOWN, so the typed name need not
        // match the stored case.
        designer.Type("town");
        return true;
    });
    ThenKey(platform::kKeyEnter);
    Then("its editor opened", [this] { return designer.FormTitled("Counting TOWN") != nullptr; });
    ThenChoose({"Resource", "Edit Resource"});
    ThenPickerShows("Select a Resource to Edit");
    Then("type a name", [this] {
        // No record has this name, so an Escape handled like Enter could not quietly open an
        // editor.
        designer.Type("nothing");
        return true;
    });
    ThenKey(platform::kKeyEscape);
    Play();
    EXPECT_FALSE(editor->Browser().IsShown());
    // The one editor is TOWN's from the first round; the cancelled round added none.
    EXPECT_EQ(editor->Editors().Count(), 1u);
    EXPECT_EQ(designer.Dialogue(), nullptr);  // no "not a valid resource" message
}

TEST_F(PickersTest, InTheScriptPickerEnterSelectsAndEscapeCancels) {
    SkillResource& skill = Add<SkillResource>("FIREBALL");
    editor->Context().OpenResourceEditor(skill);
    // Walks the form anew at each call instead of keeping a pointer. The skill form must be open,
    // since the form found is used without a null test. Only edit fields raise seen, so the check
    // box and the buttons between the rows do not shift the index.
    auto lookField = [this]() -> EditField* {
        Form* form = designer.FormTitled("Skill FIREBALL");
        int seen = 0;
        for (const auto& child : form->Children()) {
            // Name, Picture, the number field of Power, then Look Script.
            if (child->TypeId() == kTypeEditField && seen++ == 3)
                return static_cast<EditField*>(child.get());
        }
        return nullptr;
    };
    ThenPressNth("Skill FIREBALL", "Select", 0);
    ThenPickerShows(SkillRecordStandIn::kScriptTitle);
    Then("type a script name", [this] {
        designer.Type("ON_LOOK");
        return true;
    });
    ThenKey(platform::kKeyEnter);
    // Capturing the local lambda by reference works because Play runs the step while this test
    // body is still active.
    Then("the field took it", [&] { return lookField()->Text == "ON_LOOK"; });
    ThenPressNth("Skill FIREBALL", "Select", 0);
    ThenPickerShows(SkillRecordStandIn::kScriptTitle);
    Then("type another", [this] {
        designer.Type("ON_OTHER");
        return true;
    });
    ThenKey(platform::kKeyEscape);
    Play();
    EXPECT_FALSE(editor->Scripts().IsShown());
    // ON_OTHER was typed into the picker but dropped by Escape, so the field keeps the first pick.
    EXPECT_EQ(lookField()->Text, "ON_LOOK");
    // The Enter that selected reached nothing else: the skill form is still open.
    EXPECT_EQ(editor->Editors().Count(), 1u);
}

// The first pick leaves "ALLY" in outcome, which shows that the path works. The second must
// replace it with "none": an unchanged "ALLY" would mean the handler never finished, and "gone"
// that the editor had been closed.
TEST_F(PickersTest, APickEndedOtherwiseThanBySelectReturnsNone) {
    NpcResource& guard = Add<NpcResource>("GUARD");
    editor->Context().OpenResourceEditor(guard);
    ThenPressNth("Npc GUARD", "Pick");
    ThenPickerShows("Select an NPC");
    Then("type a name", [this] {
        // Only GUARD is in the database. The picker hands back the typed name as it stands,
        // without asking for a record of that name.
        designer.Type("ALLY");
        return true;
    });
    ThenKey(platform::kKeyEnter);
    Then("picked", [this] { return outcome == "ALLY"; });
    ThenPressNth("Npc GUARD", "Pick");
    ThenPickerShows("Select an NPC");
    Then("type a name, then the program stops", [this] {
        designer.Type("FOE");
        // The stop request comes while the picker is waiting with a name already typed. The wait
        // must end with an empty optional, not with "FOE".
        RequestFatalExit("stopped");
        return true;
    });
    Play();
    EXPECT_EQ(outcome, "none");
}

TEST_F(PickersTest, RenameAndDeleteWorkInATypedPicker) {
    NpcResource& guard = Add<NpcResource>("GUARD");
    Add<NpcResource>("ALLY");
    Add<NpcResource>("FOE");
    editor->Context().OpenResourceEditor(guard);
    ThenPressNth("Npc GUARD", "Select");
    ThenPickerShows("Select an NPC");
    // Rename and Delete act on the selected row, so each is preceded by a click on its row.
    Then("select ALLY", [this] { return designer.ClickRow(editor->Browser().List(), "ALLY"); });
    ThenPressNth("Select an NPC", "Rename");
    ThenAnswer("Please enter a new name for resource \"ALLY\":", "Ok", "friend");
    // The renamed row keeps its place. The list is in the order of adding, not sorted: by name,
    // FOE would come before FRIEND. The answer "friend" also turns up in capitals.
    Then("renamed in the list", [this] {
        return Designer::Rows(editor->Browser().List()) ==
               std::vector<std::string>{"GUARD", "FRIEND", "FOE"};
    });
    Then("select FOE", [this] { return designer.ClickRow(editor->Browser().List(), "FOE"); });
    ThenPressNth("Select an NPC", "Delete");
    ThenAnswer("Are you sure you want to delete resource \"FOE\"?", "Yes");
    Then("deleted from the list", [this] {
        return Designer::Rows(editor->Browser().List()) ==
               std::vector<std::string>{"GUARD", "FRIEND"};
    });
    Then("select FRIEND", [this] { return designer.ClickRow(editor->Browser().List(), "FRIEND"); });
    ThenPressNth("Select an NPC", "Select");
    Play();
    EXPECT_EQ(Database().Find("FOE"), nullptr);
    EXPECT_NE(Database().Find("FRIEND"), nullptr);
    // Must stop the test when the list is empty, because front() on an empty container is
    // undefined.
    ASSERT_EQ(editor->Editors().Count(), 1u);
    auto* standIn = dynamic_cast<NpcPickerStandIn*>(editor->Editors().Editors().front().get());
    ASSERT_NE(standIn, nullptr);
    // The row's own handler wrote the pick into its field, under the new name and not as ALLY.
    EXPECT_EQ(standIn->FriendField()->Text, "FRIEND");
}

// The edited NPC deleted from inside the picker its own editor opened: the
// editor is closed by the delete, and neither the row nor the editor's wait
// touches it when the pick comes back.
TEST_F(PickersTest, DeletingTheEditedResourceInsideAPickerLeavesItsEditorAlone) {
    for (const char* button : {"Select", "Pick"}) {
        // Cleared for each round, so an empty outcome proves that this round's Pick handler wrote
        // nothing.
        outcome.clear();
        // The steps below delete this record, so guard must not be used once Play has run. Each
        // round adds it afresh for the same reason.
        NpcResource& guard = Add<NpcResource>("GUARD");
        Add<NpcResource>("ALLY");
        editor->Context().OpenResourceEditor(guard);
        ThenPressNth("Npc GUARD", button);
        ThenPickerShows("Select an NPC");
        Then("select GUARD",
             [this] { return designer.ClickRow(editor->Browser().List(), "GUARD"); });
        ThenPressNth("Select an NPC", "Delete");
        ThenAnswer("Are you sure you want to delete resource \"GUARD\"?", "Yes");
        // Checks both halves while the pick is still under way: the delete has closed the editor
        // underneath, yet the picker goes on.
        Then("the editor closed, the picker still open",
             [this] { return editor->Editors().Count() == 0 && editor->Browser().IsShown(); });
        // The pick is finished with a real name, so "gone" can come only from the check of the
        // editor and not from an empty result.
        Then("select ALLY", [this] { return designer.ClickRow(editor->Browser().List(), "ALLY"); });
        ThenPressNth("Select an NPC", "Select");
        Play();
        EXPECT_FALSE(editor->Browser().IsShown()) << button;
        EXPECT_EQ(Database().Find("GUARD"), nullptr) << button;
        EXPECT_EQ(editor->Editors().Count(), 0u) << button;
        // The Pick handler finds its editor gone before it looks at the picked name. The row's
        // handler never writes outcome, so that stays empty.
        EXPECT_EQ(outcome, std::string(button) == "Pick" ? "gone" : "") << button;
        // Frees the name for the next round, which adds ALLY again. GUARD was already deleted by
        // the steps.
        Database().Remove("ALLY");
    }
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// After a question the browser asked is answered, its keys work again: the
// focus goes back to where it was when the question came up.
TEST_F(PickersTest, EscapeCancelsTheBrowserAfterItsDeleteQuestion) {
    Add<MapResource>("TOWN");
    Add<MapResource>("CAVE");
    ThenChoose({"Resource", "Edit Resource"});
    ThenPickerShows("Select a Resource to Edit");
    // Without a type the browser groups the resources, so CAVE can be clicked only after its group
    // is opened.
    Then("open the maps",
         [this] { return designer.ClickRow(editor->Browser().List(), "*MAPS*", true); });
    Then("select CAVE", [this] { return designer.ClickRow(editor->Browser().List(), "CAVE"); });
    ThenPressNth("Select a Resource to Edit", "Delete");
    ThenAnswer("Are you sure you want to delete resource \"CAVE\"?", "Yes");
    // Holds Escape back until the browser's form is the front dialogue again; sent earlier, the
    // key would belong to the question.
    Then("the question is gone",
         [this] { return designer.Dialogue() == editor->Browser().BrowserForm(); });
    ThenKey(platform::kKeyEscape);
    Play();
    EXPECT_FALSE(editor->Browser().IsShown());
    // Escape came after the delete and cancels only the browser; it does not bring CAVE back.
    EXPECT_EQ(Database().Find("CAVE"), nullptr);
}

// Enter on either delete question answers No: the resource stays. Space on
// the focused "Yes" still deletes.
TEST_F(PickersTest, EnterOnADeleteQuestionKeepsTheResource) {
    Add<MapResource>("TOWN").Index = 7;  // exported once: two questions
    ThenChoose({"Resource", "Edit Resource"});
    ThenPickerShows("Select a Resource to Edit");
    Then("open the maps",
         [this] { return designer.ClickRow(editor->Browser().List(), "*MAPS*", true); });
    Then("select TOWN", [this] { return designer.ClickRow(editor->Browser().List(), "TOWN"); });
    ThenPressNth("Select a Resource to Edit", "Delete");
    Then("the first question", [this] {
        return designer.DialogueText() == "Are you sure you want to delete resource \"TOWN\"?";
    });
    ThenKey(platform::kKeyEnter);
    // The record is checked inside the step because its state matters now: by the end of Play it
    // has been deleted.
    Then("kept after the first", [this] {
        EXPECT_NE(Database().Find("TOWN"), nullptr);
        return designer.Dialogue() == editor->Browser().BrowserForm();
    });
    ThenPressNth("Select a Resource to Edit", "Delete");
    // The first question needs a Yes here, or the second would never come up.
    ThenAnswer("Are you sure you want to delete resource \"TOWN\"?", "Yes");
    Then("the second question",
         [this] { return designer.DialogueText() == command_text::kAskDeleteExported; });
    ThenKey(platform::kKeyEnter);
    Then("kept after the second", [this] {
        EXPECT_NE(Database().Find("TOWN"), nullptr);
        return designer.Dialogue() == editor->Browser().BrowserForm();
    });
    ThenPressNth("Select a Resource to Edit", "Delete");
    ThenAnswer("Are you sure you want to delete resource \"TOWN\"?", "Yes");
    // Gives false while any other text is showing, so neither the focus change nor the Space is
    // spent on the first question.
    Then("Space on Yes", [this] {
        if (designer.DialogueText() != command_text::kAskDeleteExported) return false;
        for (const auto& child : designer.Dialogue()->Children()) {
            // The focus is set directly, without a click, since a click on Yes would answer the
            // question before Space could.
            if (child->TypeId() == kTypeButton && static_cast<Button*>(child.get())->Text == "Yes")
                SetFocus(child.get());
        }
        window.TypeChar(' ');
        return true;
    });
    Then("deleted", [this] { return Database().Find("TOWN") == nullptr; });
    // The delete leaves the browser open, so it is closed here.
    ThenKey(platform::kKeyEscape);
    Play();
}

}  // namespace
}  // namespace tarn
