// The progress window, the errors list and the error check as a designer meets them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/resource_factory.h"
#include "editor_gui_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using test::Designer;
using test::EditorGuiTest;
using testing::ElementsAre;

// Drives the progress window, the errors list and the error check through the running editor and
// looks at the forms that end up on the screen. Plain statements after Start() act at once, while
// the Then calls queue steps that run in order inside Play(), so what a step leaves behind is
// checked in a later step or after Play(). A step returns false for as long as what it waits for
// is not there. The windows belong to the editor and outlive their forms, which is why a reference
// to one can still be asked after its form has closed.
int FormsTitled(const std::string& caption) {
    int count = 0;
    for (const auto& child : GetScreen()->Children()) {
        if (child->IsForm() && static_cast<Form*>(child.get())->TitleLabel->Text == caption)
            ++count;
    }
    return count;
}

// Takes the place of the class editor with an empty form whose title carries the resource's name,
// so a test can find it as "Editing WARRIOR". The inherited constructor lets the registered
// factory build it from the editor's context alone.
class ClassStandIn : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    bool Open() override {
        Form* form = CreateForm(GetScreen(), 30, 60, 200, 80);
        if (form == nullptr) return false;
        form->SetTitle(("Editing " + EditedResource->ResourceName()).c_str());
        SetForm(form);
        return true;
    }
};

using ProgressAndErrorsTest = EditorGuiTest;

TEST_F(ProgressAndErrorsTest, ProgressWindowIsOneFormShowingTheLastText) {
    Start();
    ProgressWindow& progress = editor->Progress();
    ASSERT_TRUE(progress.Show("Opening Database..."));
    // The second Show must reuse the form of the first: the count below stays at 1 and only the
    // text changes.
    ASSERT_TRUE(progress.Show("Saving Database..."));
    EXPECT_EQ(FormsTitled("Please Wait ..."), 1);
    Form* form = progress.ProgressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Modal);
    EXPECT_EQ(form->Width, 400);
    EXPECT_EQ(form->Height, 70);
    // With a size of 400 by 70 this position puts the middle of the form at 400, 300 (200 + 200
    // and 265 + 35).
    EXPECT_EQ(form->X, 200);
    EXPECT_EQ(form->Y, 265);
    EXPECT_THAT(Designer::Labels(form), ElementsAre("Saving Database..."));
    progress.Hide();
    EXPECT_EQ(FormsTitled("Please Wait ..."), 0);
    EXPECT_EQ(progress.Text(), "");
    // Hiding a window that is already hidden must do no harm.
    progress.Hide();
}

TEST_F(ProgressAndErrorsTest, ErrorsListAppearsWithItsFirstLineAndCloses) {
    Start();
    ErrorsList& errors = editor->Errors();
    errors.Clear();  // closed: nothing happens
    EXPECT_FALSE(errors.IsShown());
    errors.AddLine("TOWN: something", nullptr);
    ASSERT_TRUE(errors.IsShown());
    Form* form = errors.ErrorsForm();
    EXPECT_EQ(form->TitleLabel->Text, "Errors Found");
    EXPECT_FALSE(form->Modal);
    EXPECT_EQ(form->Width, 650);
    EXPECT_EQ(form->Height, 450);
    EXPECT_EQ(errors.List()->Width, 640);
    EXPECT_EQ(errors.List()->Height, 380);
    errors.AddLine("CAVE: something else", nullptr);
    EXPECT_THAT(errors.Lines(), ElementsAre("TOWN: something", "CAVE: something else"));
    Then("close it", [&] { return designer.Press(errors.ErrorsForm(), "Close"); });
    Then("closed", [&] { return !errors.IsShown(); });
    Play();
    // Closing drops the lines, so the next problem starts a fresh list.
    EXPECT_TRUE(errors.Lines().empty());
}

TEST_F(ProgressAndErrorsTest, AnErrorLineGivesTheFocusBackToTheProgressWindow) {
    Start();
    ProgressWindow& progress = editor->Progress();
    editor->Dialogue().ShowProgress("Checking Resources...");
    Form* form = progress.ProgressForm();
    ASSERT_NE(form, nullptr);
    // The first line creates the list's form, the second one lands in it.
    for (const char* line : {"TOWN: first", "TOWN: second"}) {
        editor->Dialogue().AddError(line, nullptr);
        ASSERT_TRUE(editor->Errors().IsShown());
        EXPECT_EQ(GetFocus(), form) << line;
        // The last child of the screen is the one in front, so this checks the stacking order
        // apart from the focus.
        EXPECT_EQ(GetScreen()->Children().back().get(), form) << line;
    }
    editor->Dialogue().HideProgress();
    // Without a progress window the line is only added.
    editor->Dialogue().AddError("TOWN: third", nullptr);
    // The two lines from the loop are still there after HideProgress, and the third joins them.
    EXPECT_EQ(editor->Errors().Lines().size(), 3u);
}

TEST_F(ProgressAndErrorsTest, CheckForErrorsListsAClassWithoutSpritesAndOpensItsEditor) {
    editor->Table().Register(ResourceType::Class, [](EditorContext& context) {
        return std::unique_ptr<ResourceEditor>(new ClassStandIn(context));
    });
    Start();
    // The class is left without either sprite, which gives one line for the male and one for the
    // female image.
    auto warrior = CreateResource(ResourceType::Class);
    warrior->SetResourceName("WARRIOR");
    Database().Add(std::move(warrior));
    ThenChoose({"Resource", "Check for Errors"});
    ThenAnswer("One or more errors were found.", "OK");
    Then("read the errors", [&] {
        EXPECT_THAT(editor->Errors().Lines(),
                    ElementsAre("WARRIOR: Valid Male Sprite Image Required!",
                                "WARRIOR: Valid Female Sprite Image Required!"));
        return designer.ClickRow(editor->Errors().List(),
                                 "WARRIOR: Valid Female Sprite Image Required!", true);
    });
    Then("its editor opens", [&] { return designer.FormTitled("Editing WARRIOR") != nullptr; });
    // Once more: the same editor comes forward, no second one.
    Then("double-click again", [&] {
        return designer.ClickRow(editor->Errors().List(),
                                 "WARRIOR: Valid Male Sprite Image Required!", true);
    });
    Then("one editor", [&] {
        // While the errors list is still in front the step is not done. A missing editor form
        // gives null here, which never equals the front child.
        if (GetScreen()->Children().back().get() != designer.FormTitled("Editing WARRIOR"))
            return false;
        EXPECT_EQ(editor->Editors().Count(), 1u);
        return true;
    });
    // After the class gets its sprites the check is clean and the list goes.
    Then("fix the class", [&] {
        for (const char* name : {"MALE", "FEMALE"}) {
            auto image = CreateResource(ResourceType::Image);
            image->SetResourceName(name);
            Database().Add(std::move(image));
        }
        auto& cls = dynamic_cast<ClassResource&>(*Database().Find("WARRIOR"));
        // The image is called MALE, so a check that finds nothing also shows that references match
        // names whatever their case.
        cls.MaleSprite = "male";
        cls.FemaleSprite = "FEMALE";
        return true;
    });
    ThenChoose({"Resource", "Check for Errors"});
    // Both parts matter: the old list has to close and no message may take its place.
    Then("no errors",
         [&] { return !editor->Errors().IsShown() && designer.Dialogue() == nullptr; });
    Play();
}

TEST_F(ProgressAndErrorsTest, EscapeAndEnterCloseTheErrorsList) {
    Start();
    ErrorsList& errors = editor->Errors();
    for (const uint32_t key : {platform::kKeyEscape, platform::kKeyEnter}) {
        Then("a problem listed", [&] {
            errors.AddLine("TOWN: something", nullptr);
            // The key goes to the control with the focus, so it has to be inside the list's form.
            SetFocus(errors.List());
            return errors.IsShown();
        });
        ThenKey(key);
        // The key is captured by value because the loop variable is gone by the time Play() runs
        // the step.
        Then("closed", [&errors, key] {
            EXPECT_FALSE(errors.IsShown()) << key;
            return true;
        });
    }
    Play();
}

}  // namespace
}  // namespace tarn
