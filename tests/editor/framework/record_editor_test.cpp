// The form and binding layer: rows bound to record fields, and the record
// editor's Ok, Cancel, Enter and Escape, as a designer uses them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "database/records/skill_resource.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor_gui_fixture.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"
#include "stand_in_editors.h"

namespace tarn {
namespace {

using test::EditorGuiTest;
using test::SkillRecordStandIn;

// One field for each width and sign that the number rows have to clamp to. The rows refer to these
// fields directly, so LoadAll and StoreAll may be called only while the Record is alive.
struct Record {
    std::string Name = "old";
    std::uint8_t Small = 0;
    std::uint16_t Medium = 0;
    std::uint32_t Large = 0;
    std::int32_t Signed = 0;
    std::uint16_t Flags = 0;
    std::int32_t Level = 0;
};

// Rows on a bare form, with no record editor around them, so a test calls LoadAll and StoreAll
// itself.
class FormRowsTest : public EditorGuiTest {
protected:
    void SetUp() override {
        EditorGuiTest::SetUp();
        Start();
        form = CreateCentredForm(400, 400, "Rows");
        ASSERT_NE(form, nullptr);
        rows = std::make_unique<FormRows>(*form, editor->Context());
    }
    Form* form = nullptr;
    std::unique_ptr<FormRows> rows;
};

TEST_F(FormRowsTest, NumbersAreReadClampedAndSaturated) {
    Record record;
    // With no bounds given, the type of the field sets the range, here 0 to 255. Medium below has
    // its own bounds, 1 to 999.
    EditField* small = rows->Number("Small", record.Small);
    EditField* medium = rows->Number("Medium", record.Medium, 1, 999);
    EditField* large = rows->Number("Large", record.Large);
    EditField* signedField = rows->Number("Signed", record.Signed);
    ASSERT_TRUE(rows->Complete());
    struct Case {
        const char* Typed;
        std::uint8_t Small;
        std::uint16_t Medium;
        std::uint32_t Large;
        std::int32_t Signed;
    };
    constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
    // Every text goes into all four fields. "300" is cut to 255 for Small and fits the others; an
    // empty text reads as 0, which Medium lifts to 1; "-5" becomes 0 in the unsigned fields
    // instead of wrapping. 4294967296 is one more than 32 bits hold and must not turn into 0, and
    // the long rows of nines exceed 64 bits too.
    const Case cases[] = {
        {"12", 12, 12, 12, 12},
        {"  42abc", 42, 42, 42, 42},
        {"", 0, 1, 0, 0},
        {"-5", 0, 1, 0, -5},
        {"300", 255, 300, 300, 300},
        {"4294967295", 255, 999, 4294967295u, kIntMax},
        {"4294967296", 255, 999, 4294967295u, kIntMax},
        {"99999999999999999999999999", 255, 999, 4294967295u, kIntMax},
        {"-99999999999999999999999999", 0, 1, 0, kIntMin},
    };
    for (const Case& c : cases) {
        for (EditField* field : {small, medium, large, signedField}) field->SetText(c.Typed);
        rows->StoreAll();
        EXPECT_EQ(record.Small, c.Small) << c.Typed;
        EXPECT_EQ(record.Medium, c.Medium) << c.Typed;
        EXPECT_EQ(record.Large, c.Large) << c.Typed;
        EXPECT_EQ(record.Signed, c.Signed) << c.Typed;
    }
    // Now the other way, from record to text: the largest unsigned value must not show as -1, and
    // a negative one keeps its sign.
    record.Large = 4294967295u;
    record.Signed = -7;
    rows->LoadAll();
    EXPECT_EQ(large->Text, "4294967295");
    EXPECT_EQ(signedField->Text, "-7");
}

TEST_F(FormRowsTest, AFlagKeepsTheOtherBitsAndAnUntouchedSliderItsValue) {
    Record record;
    // Bits 15 and 0 are set, and the box stands for bit 1. Ticking it gives 0x8001 | 2 = 0x8003,
    // and clearing it returns to 0x8001.
    record.Flags = 0x8001;
    record.Level = 500;  // outside the slider's range
    CheckBox* box = rows->Flag("Second bit", record.Flags, std::uint16_t{2});
    HScrollBar* slider = rows->Slider("Level", record.Level, 0, 100, 10);
    ASSERT_TRUE(rows->Complete());
    rows->LoadAll();
    EXPECT_FALSE(box->Checked);
    // The slider can show 500 only as its upper end, 100. If StoreAll wrote that back, merely
    // opening and confirming a form would change the record.
    EXPECT_EQ(slider->Value, 100);
    designer.ClickOn(box);
    PumpFrame();
    ASSERT_TRUE(box->Checked);
    rows->StoreAll();
    EXPECT_EQ(record.Flags, 0x8003);
    EXPECT_EQ(record.Level, 500);  // not moved: kept
    box->SetChecked(false);
    // Once the slider has moved, its value does replace the 500.
    slider->SetValue(40);
    rows->StoreAll();
    EXPECT_EQ(record.Flags, 0x8001);
    EXPECT_EQ(record.Level, 40);
}

TEST_F(FormRowsTest, TextRowsLoadAndStoreAndGoneControlsAreLeftAlone) {
    Record record;
    EditField* name = rows->Text("Name", 8, record.Name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Limit, 8);
    rows->LoadAll();
    EXPECT_EQ(name->Text, "old");
    designer.ClickOn(name);
    // Typing goes on after the loaded "old", making "older stuff". The limit of 8 characters cuts
    // that to "older st".
    designer.Type("er stuff");
    PumpFrame();
    rows->StoreAll();
    EXPECT_EQ(record.Name, "older st");
    // Once the form has gone the bindings do nothing.
    form->Destroy();
    // Changed after the form is destroyed: a binding that still stored would put "older st" back
    // over it.
    record.Name = "kept";
    rows->LoadAll();
    rows->StoreAll();
    EXPECT_EQ(record.Name, "kept");
}

// Each test starts with the editor of FIREBALL open on a database marked as saved, so an unsaved
// mark seen later comes from the editor.
class RecordEditorTest : public EditorGuiTest {
protected:
    void SetUp() override {
        EditorGuiTest::SetUp();
        editor->Table().Register(ResourceType::Skill, [this](EditorContext& context) {
            return std::make_unique<SkillRecordStandIn>(context, notes);
        });
        Start();
        auto skill = std::make_unique<SkillResource>();
        skill->SetResourceName("FIREBALL");
        skill->Name = "Fire";
        skill->Picture = 12;
        skill->Flags = 0x80;
        skill->UserData[0] = 500;
        // The local skill hides the member of the same name, hence this->. The pointer is taken
        // before the move leaves the local empty.
        this->skill = skill.get();
        ASSERT_TRUE(Database().Add(std::move(skill)));
        Database().MarkSaved();
        editor->Context().OpenResourceEditor(*this->skill);
        // Checked before front() is called on the list, which must not be empty.
        ASSERT_EQ(editor->Editors().Count(), 1u);
        standIn = dynamic_cast<SkillRecordStandIn*>(editor->Editors().Editors().front().get());
        ASSERT_NE(standIn, nullptr);
        PumpFrame();
    }
    // Counts edit fields, not rows: 0 is Name and 1 is Picture. It reads through standIn, so it
    // may be called only while that editor is open.
    EditField* Field(int row) const {
        int seen = 0;
        for (const auto& child : standIn->EditorForm()->Children()) {
            if (child->TypeId() == kTypeEditField && seen++ == row)
                return static_cast<EditField*>(child.get());
        }
        return nullptr;
    }
    void PressEnter() {
        // As the SDL back end delivers it: the key, then its character.
        window.PressKey(platform::kKeyEnter);
        window.TypeChar(13);
        window.ReleaseKey(platform::kKeyEnter);
    }
    void PressEscape() {
        window.PressKey(platform::kKeyEscape);
        window.ReleaseKey(platform::kKeyEscape);
    }

    std::string notes;
    SkillResource* skill = nullptr;
    SkillRecordStandIn* standIn = nullptr;
};

TEST_F(RecordEditorTest, OpeningLoadsEveryRow) {
    EXPECT_EQ(Field(0)->Text, "Fire");
    EXPECT_EQ(Field(1)->Text, "12");
    // The title uses the resource name FIREBALL, not the Name field, which holds "Fire".
    EXPECT_EQ(standIn->EditorForm()->TitleLabel->Text, "Skill FIREBALL");
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
}

TEST_F(RecordEditorTest, OkStoresEveryRowClosesAndMarksTheDatabase) {
    Then("type a name and a picture", [&] {
        designer.ClickOn(Field(0));
        designer.Type("ball");
        designer.ClickOn(Field(1));
        // Appended to the loaded "12", this gives "123", within the row's range of 0 to 999.
        designer.Type("3");
        return true;
    });
    Then("notes", [&] {
        designer.ClickOn(standIn->NotesArea());
        designer.Type("hot");
        return true;
    });
    Then("press Ok", [&] { return designer.Press(designer.FormTitled("Skill FIREBALL"), "Ok"); });
    Play();
    EXPECT_EQ(editor->Editors().Count(), 0u);
    EXPECT_EQ(skill->Name, "Fireball");
    EXPECT_EQ(skill->Picture, 123);
    // Bits without a check box, and a Power of 500 beyond the slider's 100, must come through Ok
    // unchanged.
    EXPECT_EQ(skill->Flags, 0x80);
    EXPECT_EQ(skill->UserData[0], 500);
    EXPECT_EQ(notes, "hot");
    EXPECT_TRUE(Database().HasUnsavedChanges());
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database> *");
}

TEST_F(RecordEditorTest, CancelAndEscapeCloseWithoutStoring) {
    for (bool escape : {false, true}) {
        Then("type a name", [&] {
            designer.ClickOn(Field(0));
            designer.Type("ball");
            return true;
        });
        Then("leave", [&, escape] {
            if (escape) {
                PressEscape();
                return true;
            }
            return designer.Press(designer.FormTitled("Skill FIREBALL"), "Cancel");
        });
        Play();
        EXPECT_EQ(editor->Editors().Count(), 0u) << escape;
        EXPECT_EQ(skill->Name, "Fire") << escape;
        EXPECT_FALSE(Database().HasUnsavedChanges()) << escape;
        // Opened again for the next round, as leaving closed the editor. This also gives standIn a
        // live object to point to.
        editor->Context().OpenResourceEditor(*skill);
        standIn = dynamic_cast<SkillRecordStandIn*>(editor->Editors().Editors().front().get());
        ASSERT_NE(standIn, nullptr);
    }
}

TEST_F(RecordEditorTest, EnterIsOkExceptInTheTextAreaWhereItBreaksTheLine) {
    Then("type into the notes and press Enter", [&] {
        designer.ClickOn(standIn->NotesArea());
        designer.Type("a");
        PressEnter();
        designer.Type("b");
        return true;
    });
    // A step of its own, so an Enter that wrongly acted as Ok has had its chance to close the form
    // before the area is looked at.
    Then("the notes hold a line break", [&] {
        const TextArea* notes = standIn->NotesArea();
        return notes != nullptr && notes->Text == "a\rb";
    });
    Then("type a name and press Enter", [&] {
        designer.ClickOn(Field(0));
        designer.Type("ball");
        PressEnter();
        return true;
    });
    Play();
    EXPECT_EQ(editor->Editors().Count(), 0u);
    EXPECT_EQ(skill->Name, "Fireball");
    // This is the fixture's string, filled when Ok stores the rows; the break is the carriage
    // return that Enter typed.
    EXPECT_EQ(notes, "a\rb");
}

}  // namespace
}  // namespace tarn
