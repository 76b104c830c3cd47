// The object and skill editors: their picture rows, the sheet they need, and
// every field stored at "Ok".
#include <gtest/gtest.h>

#include "database/records/media_resource.h"
#include "database/records/object_resource.h"
#include "database/records/skill_resource.h"
#include "editor/pickers/image_viewer.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "record_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;

// The steps find a form by its whole caption, so the name in quotes has to match the name given to
// Add in the tests.
const std::string kObject = "Editing Object Resource \"SWORD\"";
const std::string kSkill = "Editing Skill Resource \"BASH\"";

// Four 50 by 50 pictures in a column, one colour each.
std::uint32_t PictureColour(int picture) {
    // Each channel is either 0 or 0xFF, so two different pictures are always far further apart
    // than the tolerance in Near.
    static const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    return colours[picture % 4];
}
// Integer division maps 50 rows to one picture: y = 49 is still picture 0, y = 50 is picture 1 and
// y = 175 is picture 3.
std::uint32_t Sheet(int, int y) {
    return PictureColour(y / 50);
}
// Compares red, green and blue separately and accepts a difference of up to 16 in each, so 0xEF
// matches 0xFF but 0xEE does not. The casts to int come before the subtraction because an unsigned
// difference would wrap instead of going negative.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -16 || d > 16) return false;
    }
    return true;
}

class PictureEditorsTest : public test::RecordEditorTest {
protected:
    // The colour in the middle of the preview beside the Picture row.
    std::uint32_t PreviewColour(const std::string& caption) {
        // The form has to be open and have a Picture field by now, since the field is used below
        // without a null check. The steps that lead here have already found the form.
        const Form* form = FormTitled(caption);
        const EditField* picture = FieldBeside(form, "Picture:");
        const Control* select = ButtonBeside(form, "Spawn Script:", "Select");
        // The preview is located from the right edge of a Select button: 5 across the gap, then 27
        // into the picture. The skill form has no Spawn Script row, so there the Look Script
        // button is used with a width of 55. A button at X = 300 and 55 wide gives x = 387 either
        // way.
        const int x = select ? select->X + select->Width + 5 + 27
                             : ButtonBeside(form, "Look Script:", "Select")->X + 55 + 5 + 27;
        return ShownAt(form, x, picture->Y + picture->Height / 2);
    }
    void ThenPreviewShows(const std::string& caption, std::uint32_t colour) {
        // The step runs later, inside Play(), so caption and colour are captured by value. It
        // counts as done once the lambda returns true, which gives the form time to repaint after
        // an edit.
        Then("the preview shows the picture",
             [this, caption, colour] { return Near(PreviewColour(caption), colour); });
    }
};

// Opens an object with known values, changes its rows through the form and compares the record
// after Ok. The flags are the delicate part: the form may change the bits it has boxes for, and
// has to carry the others over from the record.
TEST_F(PictureEditorsTest, ObjectRowsAreStoredAtOkKeepingFlagsTheFormDoesNotShow) {
    Start();
    AddPicture("ITEMS", 50, 200, Sheet);
    // Lower case on purpose: the sheet is named ITEMS, so the editor opens only if the lookup
    // ignores case.
    Options().ObjectImage = "items";
    // The six labels become the captions of the last six rows, in order, so Weight is entry 1 of
    // UserData.
    Options().ObjectUserLabels = {"Price", "Weight", "A", "B", "C", "D"};
    auto& sword = Add<ObjectResource>("SWORD");
    sword.Name = "Sword";
    sword.Picture = 1;
    sword.Flags = 0x05;  // Never Expires and a bit no box shows
    sword.DropScript = "OLD_DROP";
    ThenEdit("SWORD");
    Then("the form shows the record", [&] {
        Form* form = FormTitled(kObject);
        // False means the form is not up yet and the step is tried again. Once it exists the
        // expectations run and the step ends with true, whether they held or not.
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 415);
        EXPECT_EQ(form->Height, 455);
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Name:"));
        EXPECT_EQ(FieldBeside(form, "Picture:")->Text, "1");
        EXPECT_NE(ButtonBeside(form, "Picture:", "Choose Object"), nullptr);
        EXPECT_EQ(FieldBeside(form, "Drop Script:")->Text, "OLD_DROP");
        EXPECT_TRUE(static_cast<CheckBox*>(CheckNamed(form, "Never Expires"))->Checked);
        EXPECT_FALSE(static_cast<CheckBox*>(CheckNamed(form, "Stackable"))->Checked);
        EXPECT_EQ(CheckNamed(form, "Never Expires")->Y, CheckNamed(form, "Stackable")->Y);
        // Compares the full list, so a missing, additional or reordered row fails here.
        EXPECT_EQ(Designer::Labels(form),
                  (std::vector<std::string>{
                      "Name:", "Picture:", "Spawn Script:", "Destroy Script:", "Look Script:",
                      "Activate Script:", "Deactivate Script:", "Get Script:", "Drop Script:",
                      "Flags:", "Price:", "Weight:", "A:", "B:", "C:", "D:"}));
        EXPECT_EQ(Beside(form, "Flags:"), CheckNamed(form, "Never Expires"));
        // No control may reach into the last 2 pixels of the form, which would happen if the rows
        // outgrew the fixed height.
        for (const auto& child : form->Children())
            EXPECT_LE(child->Y + child->Height, form->Height - 2);
        return true;
    });
    ThenPreviewShows(kObject, PictureColour(1));
    const char* scripts[] = {
        "Spawn Script:",      "Destroy Script:", "Look Script:", "Activate Script:",
        "Deactivate Script:", "Get Script:",     "Drop Script:"};
    const char* titles[] = {"Select a Spawn Script",      "Select a Destroy Script",
                            "Select a Look Script",       "Select an Activate Script",
                            "Select a Deactivate Script", "Select a Get Script",
                            "Select a Drop Script"};
    // The two arrays run in parallel, so row i has to open the picker with title i. Cancel closes
    // it before the field is typed into. The texts O0 to O6 all differ, so two rows stored in each
    // other's place would show up in the checks after Play().
    for (int i = 0; i < 7; ++i) {
        ThenPressBeside(kObject, scripts[i], "Select");
        ThenPress(titles[i], "Cancel");
        ThenClosed(titles[i]);
        ThenRetype(kObject, scripts[i], std::string("O") + std::to_string(i));
    }
    ThenRetype(kObject, "Name:", "Long Sword");
    ThenRetype(kObject, "Picture:", "3");
    // Ok has not been pressed yet, so the preview has to follow the text in the field and not the
    // stored record.
    ThenPreviewShows(kObject, PictureColour(3));
    // The box started out checked, so this click clears bit 0x01. The next one sets 0x02 for
    // Stackable.
    ThenClickCheck(kObject, "Never Expires");
    ThenClickCheck(kObject, "Stackable");
    ThenRetype(kObject, "Weight:", "12");
    ThenPress(kObject, "Ok");
    ThenClosed(kObject);
    // The steps queued above take effect here, so the record can be compared only after this call.
    Play();
    EXPECT_EQ(sword.Name, "Long Sword");
    EXPECT_EQ(sword.Picture, 3);
    // 0x05 without 0x01 is 0x04, and with 0x02 added it is 0x06. The 0x04 that has no box is still
    // there.
    EXPECT_EQ(sword.Flags, 0x06);
    EXPECT_EQ(sword.SpawnScript, "O0");
    EXPECT_EQ(sword.DestroyScript, "O1");
    EXPECT_EQ(sword.LookScript, "O2");
    EXPECT_EQ(sword.ActivateScript, "O3");
    EXPECT_EQ(sword.DeactivateScript, "O4");
    EXPECT_EQ(sword.GetScript, "O5");
    EXPECT_EQ(sword.DropScript, "O6");
    EXPECT_EQ(sword.UserData, (std::array<std::int32_t, 6>{0, 12, 0, 0, 0, 0}));
}

// Fills in the skill form twice with the same values, first leaving with Cancel and then with Ok.
// That shows that the edits stay in the form until Ok.
TEST_F(PictureEditorsTest, SkillRowsAreStoredAtOkAndCancelStoresNothing) {
    Start();
    AddPicture("SKILLS", 50, 200, Sheet);
    Options().SkillImage = "SKILLS";
    auto& bash = Add<SkillResource>("BASH");
    // A bit other than the Targetable one, to see that storing the flags does not drop it.
    bash.Flags = 0x40;
    ThenEdit("BASH");
    Then("the form", [&] {
        Form* form = FormTitled(kSkill);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 415);
        EXPECT_EQ(form->Height, 305);
        EXPECT_EQ(Designer::Labels(form),
                  (std::vector<std::string>{
                      "Name:", "Picture:", "Look Script:", "Activate Script:", "Flags:", "User0:",
                      "User1:", "User2:", "User3:", "User4:", "User5:"}));
        EXPECT_EQ(Beside(form, "Flags:"), CheckNamed(form, "Targetable"));
        for (const auto& child : form->Children())
            EXPECT_LE(child->Y + child->Height, form->Height - 2);
        return true;
    });
    // The record's picture number was never set and is 0, so the first picture is shown.
    ThenPreviewShows(kSkill, PictureColour(0));
    ThenRetype(kSkill, "Name:", "Bash");
    ThenRetype(kSkill, "Picture:", "2");
    ThenRetype(kSkill, "Look Script:", "LOOK");
    ThenPressBeside(kSkill, "Activate Script:", "Select");
    ThenPress("Select an Activate Script", "Cancel");
    ThenRetype(kSkill, "Activate Script:", "ACT");
    ThenClickCheck(kSkill, "Targetable");
    ThenRetype(kSkill, "User5:", "5");
    ThenPress(kSkill, "Cancel");
    ThenClosed(kSkill);
    // Checks the record between the two rounds. Without this step a Cancel that stored the values
    // would go unnoticed, because the second round writes the same ones.
    Then("nothing stored", [&] { return bash.Name.empty() && bash.Picture == 0; });
    // Opens the form again from the unchanged record, so the rows have to be filled in once more.
    ThenEdit("BASH");
    ThenRetype(kSkill, "Name:", "Bash");
    ThenRetype(kSkill, "Picture:", "2");
    ThenRetype(kSkill, "Look Script:", "LOOK");
    ThenRetype(kSkill, "Activate Script:", "ACT");
    ThenClickCheck(kSkill, "Targetable");
    ThenRetype(kSkill, "User5:", "5");
    ThenPress(kSkill, "Ok");
    ThenClosed(kSkill);
    Play();
    EXPECT_EQ(bash.Name, "Bash");
    EXPECT_EQ(bash.Picture, 2);
    EXPECT_EQ(bash.LookScript, "LOOK");
    EXPECT_EQ(bash.ActivateScript, "ACT");
    // 0x40 from the record plus 0x01 for Targetable.
    EXPECT_EQ(bash.Flags, 0x41);
    EXPECT_EQ(bash.UserData[5], 5);
}

// Types numbers that are too large, negative or not numbers at all, and checks both the preview
// and the stored 16-bit value.
TEST_F(PictureEditorsTest, PictureNumbersAreClampedInThePreviewAndWhenStored) {
    struct Case {
        const char* Typed;
        std::uint16_t Stored;
        int Shown;  // the picture previewed, -1 for none (past the sheet)
    };
    // Large values stop at 65535 and do not wrap: cut to 16 bits, 70000 would become 4464 and
    // 65536 would become 0, which shows the first picture. Negative numbers and plain text give 0.
    // In " 2x" the leading space is skipped and reading ends at the x, which leaves 2. Picture
    // 65535 would start at y = 3276750, far below the 200 rows of the sheet.
    const Case cases[] = {
        {"70000", 65535, -1}, {"-5", 0, 0}, {"abc", 0, 0}, {" 2x", 2, 2}, {"65536", 65535, -1}};
    Start();
    AddPicture("ITEMS", 50, 200, Sheet);
    Options().ObjectImage = "ITEMS";
    auto& sword = Add<ObjectResource>("SWORD");
    // The same record goes through all cases, so each round starts from the number stored by the
    // round before.
    for (const Case& c : cases) {
        ThenEdit("SWORD");
        ThenRetype(kObject, "Picture:", c.Typed);
        // The case is captured by value because the step runs in Play(), after the loop and its
        // variable are gone.
        Then(std::string("the preview of ") + c.Typed, [this, c] {
            const std::uint32_t shown = PreviewColour(kObject);
            if (c.Shown >= 0) return Near(shown, PictureColour(c.Shown));
            // The background colour is not fixed by this test, so an empty preview is recognised
            // by matching none of the four pictures.
            for (int picture = 0; picture < 4; ++picture)
                if (Near(shown, PictureColour(picture))) return false;
            return true;
        });
        ThenPress(kObject, "Ok");
        ThenClosed(kObject);
        Then(std::string("stored ") + c.Typed, [&sword, c] {
            EXPECT_EQ(sword.Picture, c.Stored) << c.Typed;
            return true;
        });
    }
    Play();
}

// Picks a picture by clicking in the viewer, then checks that the number goes into the field first
// and reaches the record at Ok.
TEST_F(PictureEditorsTest, ChooseObjectPicksThePictureUnderThePoint) {
    Start();
    AddPicture("ITEMS", 50, 200, Sheet);
    Options().ObjectImage = "ITEMS";
    auto& sword = Add<ObjectResource>("SWORD");
    ThenEdit("SWORD");
    ThenPressBeside(kObject, "Picture:", "Choose Object");
    Then("the viewer shows the sheet in pick mode", [&] {
        Form* viewer = FormTitled("Choose Object");
        if (viewer == nullptr) return false;
        EXPECT_TRUE(viewer->Modal);
        EXPECT_EQ(viewer->Width, 110);
        EXPECT_EQ(viewer->Height, 270);
        EXPECT_NE(ButtonNamed(viewer, "Cancel"), nullptr);
        // The sheet starts 30 below the top of the form, so this samples sheet row 175, and 175 /
        // 50 is picture 3.
        EXPECT_TRUE(Near(ShownAt(viewer, 30, 30 + 175), PictureColour(3)));
        return true;
    });
    // Beside the picture (it is 50 wide, the form 110) nothing is picked.
    Then("press beside the picture", [&] {
        Form* viewer = FormTitled("Choose Object");
        // The picture starts at x = 5, so 80 is 75 into it and past its width of 50. The viewer
        // has to stay open, as the next step looks for it again.
        designer.ClickAt(viewer->AbsoluteX() + 80, viewer->AbsoluteY() + 30 + 149);
        return true;
    });
    Then("press at y = 149", [&] {
        Form* viewer = FormTitled("Choose Object");
        if (viewer == nullptr) return false;
        // Row 149 is the last one of picture 2, since 149 / 50 = 2. One row lower would pick
        // picture 3, so a shifted origin or rounding would be caught.
        designer.ClickAt(viewer->AbsoluteX() + 5 + 20, viewer->AbsoluteY() + 30 + 149);
        return true;
    });
    ThenClosed("Choose Object");
    Then("the field holds picture 2",
         [&] { return FieldBeside(FormTitled(kObject), "Picture:")->Text == "2"; });
    ThenPreviewShows(kObject, PictureColour(2));
    // Cancel in the viewer leaves the field.
    ThenPressBeside(kObject, "Picture:", "Choose Object");
    ThenPress("Choose Object", "Cancel");
    ThenClosed("Choose Object");
    ThenPress(kObject, "Ok");
    ThenClosed(kObject);
    Play();
    EXPECT_EQ(sword.Picture, 2);
}

// Tries four kinds of unusable sheet name on both editors. Each attempt has to end in a message
// and leave no editor behind.
TEST_F(PictureEditorsTest, WithoutAValidSheetTheEditorsDoNotOpen) {
    const std::string objectMessage =
        "The resource \"SWORD\" cannot be editted until a valid object image is selected in the "
        "options resource!";
    const std::string skillMessage =
        "The resource \"BASH\" cannot be editted until a valid skill image is selected in the "
        "options resource!";
    Start();
    Add<ObjectResource>("SWORD");
    Add<SkillResource>("BASH");
    // The file name is set but the media is never loaded, so the resource exists without a
    // picture.
    Add<ImageResource>("UNLOADED").FileName = "gone.bmp";
    Add<ObjectResource>("NOT_AN_IMAGE");
    // No name, a name of no resource, a resource of another type, an image without a picture.
    for (const char* sheet : {"", "NOWHERE", "NOT_AN_IMAGE", "UNLOADED"}) {
        // The names are set inside a step because the loop only queues steps. Set directly in the
        // loop, they would all be overwritten by the last name before Play() runs the first
        // attempt.
        Then("name the sheets", [this, sheet] {
            Options().ObjectImage = sheet;
            Options().SkillImage = sheet;
            return true;
        });
        ThenEdit("SWORD");
        ThenSee(objectMessage);
        ThenEdit("BASH");
        ThenSee(skillMessage);
        Then("no editor", [this] { return editor->Editors().Count() == 0; });
    }
    Play();
}

// Takes the sheet away under an open editor and later adds another one under the same name. The
// editor has to look the sheet up again and not keep the old picture.
TEST_F(PictureEditorsTest, ASheetDeletedWhileTheEditorIsOpenIsNoLongerDrawnOrPicked) {
    Start();
    AddPicture("ITEMS", 50, 200, Sheet);
    Options().ObjectImage = "ITEMS";
    Add<ObjectResource>("SWORD").Picture = 1;
    ThenEdit("SWORD");
    ThenPreviewShows(kObject, PictureColour(1));
    Then("delete the sheet", [&] { return Database().Remove("ITEMS"); });
    Then("the preview is empty", [&] {
        // Requests a repaint on each try, so that the sampled frame gets drawn without the sheet.
        FormTitled(kObject)->Invalidate();
        return !Near(PreviewColour(kObject), PictureColour(1));
    });
    ThenPressBeside(kObject, "Picture:", "Choose Object");
    Then("no viewer", [&] { return FormTitled("Choose Object") == nullptr; });
    // A sheet reloaded from another file is drawn from the new picture.
    Then("a new sheet", [&] {
        // The same colours in reverse order: picture 1 covers rows 50 to 99 and now has colour 3 -
        // 1 = 2. Blue where green was before proves that the new sheet is drawn. The name is free
        // again because the old resource was removed.
        AddPicture("ITEMS", 50, 200, [](int, int y) { return PictureColour(3 - y / 50); });
        FormTitled(kObject)->Invalidate();
        return true;
    });
    ThenPreviewShows(kObject, PictureColour(2));
    ThenPress(kObject, "Cancel");
    ThenClosed(kObject);
    Play();
}

}  // namespace
}  // namespace tarn
