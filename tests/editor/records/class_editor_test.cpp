// The class editor and its starting-skill dialog as a designer uses them.
#include "editor/editors/records/class_editor.h"

#include <gtest/gtest.h>

#include <climits>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/skill_resource.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"
#include "record_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;

// Edits one class record through its form and the starting-skill dialog on top of it, then
// compares the record with what was typed. Each test calls Start(), adds the record, queues the
// designer's steps and runs them with Play(); the record is read after that through the reference
// Warrior() returned, since Ok writes into the same object. Data passes through two stages: the
// dialog's Ok changes only the list in the form, and the form's Ok stores everything in the
// record. Numbers are forced into range on the way, while values nobody touched must come through
// unchanged.
const std::string kCaption = "Editing Class Resource \"WARRIOR\"";
const std::string kAdding = "Adding Starting Skill";
const std::string kEditing = "Editing Starting Skill";

// Builds the refusal with the name as the designer typed it, not as the list holds it: typing
// "heal" against HEAL reports "heal". The two spaces before "To" belong to the expected text.
std::string Duplicate(const std::string& name) {
    return "The skill \"" + name + "\" already exists in this list!  To edit it, double click it.";
}

class ClassEditorTest : public test::RecordEditorTest {
protected:
    // Adds the record straight to the database and gives each field a value of its own, so that a
    // mixed-up row in the form shows. Call it after Start().
    ClassResource& Warrior() {
        auto& warrior = Add<ClassResource>("WARRIOR");
        warrior.Name = "Warrior";
        warrior.MaleSprite = "MAN";
        warrior.FemaleSprite = "WOMAN";
        warrior.Description = "Strong";
        warrior.Flags = 0x80;  // a bit the form does not show
        warrior.LifePoints = 10;
        warrior.HitPoints = 20;
        warrior.EnergyPoints = 30;
        warrior.MagicPoints = 40;
        warrior.UserData = {1, 2, 3, 4, 5, 6};
        // The values are name, index and level. The index 4 is there so that a test can see Ok
        // replace it with kNoIndex.
        warrior.StartingSkills = {{"SWORD", 4, 7}};
        return warrior;
    }
    // Looks the list up anew on each call, so no step holds on to a control of a form that has
    // closed.
    ListBox* Skills() { return Designer::ListOf(FormTitled(kCaption)); }
    // A single click selects the row, while a double click opens it for editing. The row is copied
    // into the step because the argument is gone when Play() runs it.
    void ThenClickSkill(const std::string& row, bool twice = false) {
        Then("click skill " + row,
             [this, row, twice] { return designer.ClickRow(Skills(), row, twice); });
    }
    // Add, the name and level typed into the dialog, Ok.
    void ThenAddSkill(const std::string& skill, const std::string& level) {
        ThenPress(kCaption, "Add");
        ThenRetype(kAdding, "Skill:", skill);
        ThenRetype(kAdding, "Level:", level);
        ThenPress(kAdding, "Ok");
        ThenClosed(kAdding);
    }
    void ThenSkillsAre(std::vector<std::string> rows) {
        Then("the list shows the skills",
             [this, rows] { return Designer::Rows(Skills()) == rows; });
    }
};

TEST_F(ClassEditorTest, TypedPointsMoveTheirSlidersAndAreClampedToTheirRange) {
    Start();
    ClassResource& warrior = Warrior();
    ThenEdit("WARRIOR");
    ThenTypeNumber(kCaption, "Life Points:", "21");
    Then("Enter moves the slider and leaves the form open", [&] {
        // The key and the character it produces are sent one after the other, as a window receives
        // them from a real keyboard.
        designer.PressKey(platform::kKeyEnter);
        designer.Type("\r");
        return true;
    });
    Then("the slider shows 21", [&] {
        return FormTitled(kCaption) != nullptr &&
               SliderBeside(FormTitled(kCaption), "Life Points:")->Value == 21;
    });
    // 999 lies above the slider's range and is held at 255 once the field is left.
    ThenTypeNumber(kCaption, "Hit Points:", "999");
    // Clicking the next number field leaves this one.
    ThenTypeNumber(kCaption, "Magic Points:", "-3");
    Then("each number is clamped to 0..255 and shown clamped", [&] {
        const Form* form = FormTitled(kCaption);
        if (SliderBeside(form, "Hit Points:")->Value != 255) return false;
        EXPECT_EQ(SliderValue(form, "Hit Points:"), "255");
        // The field still has the focus, so the typed -3 has not reached the slider and it keeps
        // the record's 40.
        EXPECT_EQ(SliderBeside(form, "Magic Points:")->Value, 40);  // not left yet
        return true;
    });
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(warrior.LifePoints, 21);
    EXPECT_EQ(warrior.HitPoints, 255);
    EXPECT_EQ(warrior.EnergyPoints, 30);
    // -3 lies below the range and ends at 0.
    EXPECT_EQ(warrior.MagicPoints, 0);  // pressing Ok left the field
}

TEST_F(ClassEditorTest, ShowsTheRecordRowByRowAndStoresEveryFieldAtOk) {
    Start();
    // The form takes the captions of the six user values from the options and adds the colon
    // itself: "Strength" becomes "Strength:".
    Options().ClassUserLabels = {"Strength", "Wisdom", "Luck", "Speed", "Charm", "Age"};
    ClassResource& warrior = Warrior();
    ThenEdit("WARRIOR");
    Then("the form shows the record", [&] {
        Form* form = FormTitled(kCaption);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 415);
        EXPECT_EQ(form->Height, 575);
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Name:"));
        EXPECT_EQ(FieldBeside(form, "Name:")->Text, "Warrior");
        auto* description = static_cast<TextArea*>(Beside(form, "Description:"));
        EXPECT_EQ(description->TypeId(), kTypeTextArea);
        EXPECT_EQ(description->Width, 300);
        EXPECT_EQ(description->Height, 80);
        EXPECT_EQ(description->Limit, 1023);
        EXPECT_EQ(description->Text, "Strong");
        EXPECT_EQ(FieldBeside(form, "Male Sprite:")->Text, "MAN");
        EXPECT_EQ(FieldBeside(form, "Female Sprite:")->Text, "WOMAN");
        EXPECT_EQ(SliderValue(form, "Life Points:"), "10");
        EXPECT_EQ(SliderValue(form, "Magic Points:"), "40");
        EXPECT_EQ(SliderBeside(form, "Hit Points:")->Max, 255);
        EXPECT_EQ(SliderBeside(form, "Hit Points:")->PageStep, 16);
        EXPECT_EQ(Designer::Rows(Skills()), std::vector<std::string>{"SWORD"});
        // The record's flags are 0x80, which leaves the bit behind this box clear.
        EXPECT_FALSE(static_cast<CheckBox*>(CheckNamed(form, "Selectable"))->Checked);
        // The labels top to bottom, the user values in two columns (the points'
        // values show in their number fields).
        EXPECT_EQ(Designer::Labels(form),
                  (std::vector<std::string>{
                      "Name:", "Description:", "Male Sprite:", "Female Sprite:", "Life Points:",
                      "Hit Points:", "Energy Points:", "Magic Points:", "Skills:", "Flags:",
                      "Strength:", "Wisdom:", "Luck:", "Speed:", "Charm:", "Age:"}));
        EXPECT_EQ(Beside(form, "Flags:"), CheckNamed(form, "Selectable"));
        const Control* strength = Beside(form, "Strength:");
        const Control* wisdom = Beside(form, "Wisdom:");
        const Control* luck = Beside(form, "Luck:");
        // Two values share a row: Strength and Wisdom stand side by side, and Luck starts the next
        // row under Strength.
        EXPECT_EQ(strength->Y, wisdom->Y);
        EXPECT_GT(wisdom->X, strength->X);
        EXPECT_EQ(luck->X, strength->X);
        EXPECT_GT(luck->Y, strength->Y);
        EXPECT_EQ(FieldBeside(form, "Age:")->Text, "6");
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeLabel &&
                static_cast<Label*>(child.get())->Text == "Charm:") {
                EXPECT_EQ(child->TextColour, ConvertColour(0x00FFFFFF));
            }
        }
        // Everything fits above the buttons.
        for (const auto& child : form->Children())
            EXPECT_LE(child->Y + child->Height, form->Height - 2) << child->TypeId();
        return true;
    });
    ThenRetype(kCaption, "Name:", "Knight");
    Then("type a description", [&] {
        Control* area = Beside(FormTitled(kCaption), "Description:");
        // The click puts the focus in the area without selecting its text, so the typing is added
        // after "Strong" instead of replacing it.
        designer.ClickOn(area);
        designer.Type(" and brave");
        return true;
    });
    ThenRetype(kCaption, "Male Sprite:", "HERO_M");
    ThenRetype(kCaption, "Female Sprite:", "HERO_F");
    // Two steps take the slider from 10 to 12, and the single step below takes energy from 30 to
    // 31.
    ThenStepUp(kCaption, "Life Points:", 2);
    ThenStepUp(kCaption, "Energy Points:");
    Then("the value labels follow the sliders", [&] {
        return SliderValue(FormTitled(kCaption), "Life Points:") == "12" &&
               SliderValue(FormTitled(kCaption), "Energy Points:") == "31";
    });
    ThenClickCheck(kCaption, "Selectable");
    // The four entries cover how a number is read: a negative one is kept, one too large for 32
    // bits stops at INT32_MAX, text without digits gives 0, and "  +12abc" gives 12 because
    // leading spaces, a plus sign and trailing letters are passed over.
    ThenRetype(kCaption, "Strength:", "-5");
    ThenRetype(kCaption, "Wisdom:", "99999999999");
    ThenRetype(kCaption, "Luck:", "abc");
    ThenRetype(kCaption, "Age:", "  +12abc");
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(warrior.Name, "Knight");
    EXPECT_EQ(warrior.Description, "Strong and brave");
    EXPECT_EQ(warrior.MaleSprite, "HERO_M");
    EXPECT_EQ(warrior.FemaleSprite, "HERO_F");
    EXPECT_EQ(warrior.LifePoints, 12);
    EXPECT_EQ(warrior.HitPoints, 20);
    EXPECT_EQ(warrior.EnergyPoints, 31);
    EXPECT_EQ(warrior.MagicPoints, 40);
    // The box sets bit 0x01 and the hidden 0x80 stays, which together make 0x81. Storing only what
    // the form shows would lose the hidden bit.
    EXPECT_EQ(warrior.Flags, 0x81);
    // Speed and Charm were not typed into and keep 4 and 5.
    EXPECT_EQ(warrior.UserData, (std::array<std::int32_t, 6>{-5, INT32_MAX, 0, 4, 5, 12}));
    ASSERT_EQ(warrior.StartingSkills.size(), 1u);
    EXPECT_EQ(warrior.StartingSkills[0].Skill, "SWORD");
    EXPECT_EQ(warrior.StartingSkills[0].Level, 7);
    // The record started with index 4. Ok stores the skill by name and level and resets the index,
    // even for a skill that was not edited.
    EXPECT_EQ(warrior.StartingSkills[0].SkillIndex, Resource::kNoIndex);
}

TEST_F(ClassEditorTest, OkWithoutEditingChangesNothing) {
    Start();
    ClassResource& warrior = Warrior();
    // Both levels lie outside the 0 to 100000 that the dialog allows. They must survive Ok,
    // because the limit applies to a level entered in the dialog and not to items that are merely
    // carried along.
    warrior.StartingSkills.push_back({"CURSED", Resource::kNoIndex, -3});
    warrior.StartingSkills.push_back({"HUGE", Resource::kNoIndex, 2000000});
    ThenEdit("WARRIOR");
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(warrior.Flags, 0x80);
    EXPECT_EQ(warrior.Description, "Strong");
    ASSERT_EQ(warrior.StartingSkills.size(), 3u);
    EXPECT_EQ(warrior.StartingSkills[1].Level, -3);
    EXPECT_EQ(warrior.StartingSkills[2].Level, 2000000);
}

TEST_F(ClassEditorTest, CancelStoresNothingEvenAfterSkillsWereAdded) {
    Start();
    ClassResource& warrior = Warrior();
    ThenEdit("WARRIOR");
    ThenRetype(kCaption, "Name:", "Knight");
    // The dialog's own Ok is pressed here, so the new skill is in the form's list but not yet in
    // the record.
    ThenAddSkill("BASH", "2");
    ThenSkillsAre({"SWORD", "BASH"});
    ThenPress(kCaption, "Cancel");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(warrior.Name, "Warrior");
    // BASH went away with the form, which shows that the list was a working copy.
    ASSERT_EQ(warrior.StartingSkills.size(), 1u);
    EXPECT_EQ(warrior.StartingSkills[0].Skill, "SWORD");
}

TEST_F(ClassEditorTest, StartingSkillsAreAddedEditedAndRemovedWithoutDuplicates) {
    Start();
    ClassResource& warrior = Warrior();
    // The picker needs a real skill to offer. HEAL is added further down without a resource behind
    // it, so a typed name does not have to exist in the database.
    Add<SkillResource>("SLASH");
    ThenEdit("WARRIOR");
    ThenPress(kCaption, "Add");
    Then("the dialog starts empty", [&] {
        Form* dialog = FormTitled(kAdding);
        if (dialog == nullptr) return false;
        EXPECT_TRUE(dialog->Modal);
        EXPECT_EQ(dialog->Width, 365);
        EXPECT_EQ(dialog->Height, 125);
        EXPECT_EQ(GetFocus(), FieldBeside(dialog, "Skill:"));
        EXPECT_EQ(FieldBeside(dialog, "Skill:")->Text, "");
        EXPECT_EQ(FieldBeside(dialog, "Level:")->Text, "0");
        // Ten characters are just enough for the 4294967295 typed below.
        EXPECT_EQ(FieldBeside(dialog, "Level:")->Limit, 10);
        return true;
    });
    // "Select" picks a skill into the field.
    ThenPress(kAdding, "Select");
    Then("pick SLASH", [&] {
        if (FormTitled("Select a Skill") == nullptr) return false;
        // The picker takes a typed name, so no row has to be clicked before its "Select".
        designer.Type("SLASH");
        return designer.Press(FormTitled("Select a Skill"), "Select");
    });
    Then("the field holds the pick", [&] {
        EditField* skill = FieldBeside(FormTitled(kAdding), "Skill:");
        return skill != nullptr && skill->Text == "SLASH";
    });
    // This is the largest unsigned 32-bit number. It has to end at the upper limit of 100000; read
    // as a signed 32-bit value it would wrap to -1 and end at 0.
    ThenRetype(kAdding, "Level:", "4294967295");
    ThenPress(kAdding, "Ok");
    ThenClosed(kAdding);
    // The negative level is raised to 0, which shows when the item is opened again below.
    ThenAddSkill("HEAL", "-5");
    ThenSkillsAre({"SWORD", "SLASH", "HEAL"});
    // The same name in another case is refused.
    ThenPress(kCaption, "Add");
    ThenRetype(kAdding, "Skill:", "heal");
    ThenPress(kAdding, "Ok");
    ThenSee(Duplicate("heal"));
    ThenSkillsAre({"SWORD", "SLASH", "HEAL"});
    // Edit: the item itself may be renamed in another case...
    ThenClickSkill("HEAL");
    ThenPress(kCaption, "Edit");
    Then("the dialog shows the item", [&] {
        Form* dialog = FormTitled(kEditing);
        if (dialog == nullptr) return false;
        EXPECT_EQ(FieldBeside(dialog, "Skill:")->Text, "HEAL");
        EXPECT_EQ(FieldBeside(dialog, "Level:")->Text, "0");
        return true;
    });
    // The duplicate check has to leave out the item being edited; otherwise "heal" would clash
    // with its own old name HEAL.
    ThenRetype(kEditing, "Skill:", "heal");
    // One above the limit, so it is stored as 100000.
    ThenRetype(kEditing, "Level:", "100001");
    ThenPress(kEditing, "Ok");
    ThenClosed(kEditing);
    ThenSkillsAre({"SWORD", "SLASH", "heal"});
    // ...but not given the name of another item (a double click edits too).
    ThenClickSkill("heal", true);
    // SWORD is another item and names are compared without regard to case, so this is refused. The
    // 9 typed below is dropped with it, and the item keeps its 100000.
    ThenRetype(kEditing, "Skill:", "Sword");
    ThenRetype(kEditing, "Level:", "9");
    ThenPress(kEditing, "Ok");
    ThenSee(Duplicate("Sword"));
    ThenSkillsAre({"SWORD", "SLASH", "heal"});
    // Cancel in the dialog changes nothing.
    ThenClickSkill("SWORD");
    ThenPress(kCaption, "Edit");
    ThenRetype(kEditing, "Level:", "55");
    ThenPress(kEditing, "Cancel");
    ThenClosed(kEditing);
    // SWORD is still selected after the dialog was cancelled, so it is the item that goes.
    // Afterwards nothing is selected, which the next steps rely on.
    ThenPress(kCaption, "Remove");
    ThenSkillsAre({"SLASH", "heal"});
    // With nothing selected Edit and Remove do nothing.
    ThenPress(kCaption, "Edit");
    ThenPress(kCaption, "Remove");
    Then("no dialog", [&] { return designer.Dialogue() == nullptr; });
    ThenSkillsAre({"SLASH", "heal"});
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    ASSERT_EQ(warrior.StartingSkills.size(), 2u);
    EXPECT_EQ(warrior.StartingSkills[0].Skill, "SLASH");
    // The typed 4294967295 was cut to the limit.
    EXPECT_EQ(warrior.StartingSkills[0].Level, 100000);
    EXPECT_EQ(warrior.StartingSkills[1].Skill, "heal");
    EXPECT_EQ(warrior.StartingSkills[1].Level, 100000);
}

TEST_F(ClassEditorTest, AddIsRefusedWhenTheListHoldsAllACountCanSay) {
    Start();
    ClassResource& warrior = Warrior();
    // Fills the list to 65534 items directly, without the dialog, which would refuse the repeated
    // name. One more Add then reaches 65535, the highest value of an unsigned 16-bit count, and
    // the Add after that is refused.
    warrior.StartingSkills.assign(ClassEditor::kMostStartingSkills - 1, {"SWORD", 0, 1});
    ThenEdit("WARRIOR");
    ThenAddSkill("LAST", "1");
    ThenPress(kCaption, "Add");
    // The refusal comes when Add is pressed, before a dialog opens, so nothing is typed in vain.
    ThenSee("A class can have at most 65535 starting skills!");
    Then("no dialog and no new item",
         [&] { return designer.Dialogue() == nullptr && Skills()->Items.size() == 65535u; });
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(warrior.StartingSkills.size(), 65535u);
    // The skill added as the last permitted one sits at the end and was stored.
    EXPECT_EQ(warrior.StartingSkills.back().Skill, "LAST");
}

TEST_F(ClassEditorTest, WithoutTheOptionsResourceTheEditorDoesNotOpen) {
    Start();
    Warrior();
    // The class exists but the options, where the captions of the user values come from, are gone
    // before the editor is asked for.
    Database().Remove(GameDatabase::kOptionsName);
    Then("open it", [&] {
        editor->Context().OpenResourceEditor(*Database().Find("WARRIOR"));
        return true;
    });
    Then("nothing opened", [&] {
        // A failed opening must leave no trace: no form, no message and no entry among the open
        // editors.
        return FormTitled(kCaption) == nullptr && designer.Dialogue() == nullptr &&
               editor->Editors().Count() == 0;
    });
    Play();
}

}  // namespace
}  // namespace tarn
