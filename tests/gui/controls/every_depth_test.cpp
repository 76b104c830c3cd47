// Every control draws in every colour depth: a form with one of each, some of
// them focused, pressed or opened, composed frame after frame.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/menu.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"

namespace tarn {
namespace {

class EveryDepthTest : public testing::ControlsTest, public ::testing::WithParamInterface<int> {
protected:
    int Depth() const override { return GetParam(); }
};

TEST_P(EveryDepthTest, AllControlsDrawAndRespond) {
    ASSERT_EQ(GetDisplay().Format.BitDepth, GetParam());
    Menu* main = CreateMenu();
    Menu* file = CreateMenu();
    main->AddItem("File")->Submenu = file;
    file->AddItem("Open");
    file->AddItem("Sub")->Submenu = file;
    CreateMenuBar(screen, main);
    Form* form = CreateForm(screen, 100, 60, 600, 480);
    form->SetTitle("Depth");
    CreateButton(form, 20, 40, 100, 30)->SetText("OK");
    CreateLabel(form, 140, 40, 120, 30)->SetText("Name");
    EditField* field = CreateEditField(form, 280, 40, 150, 24);
    CheckBox* check = CreateCheckBox(form, 20, 90, 150, 24);
    check->SetChecked(true);
    CreateRadioButton(form, 200, 90, 150, 24);
    CreateHScrollBar(form, 20, 130, 200, 16);
    CreateVScrollBar(form, 560, 40, 16, 200);
    CreateVScrollBar(form, 540, 40, 16, 20);  // shorter than its buttons
    ListBox* list = CreateListBox(form, 20, 160, 200, 100);
    list->SelectedItem = list->AddItem(list->AddItem(nullptr, "folder", 1), "leaf", 2);
    list->Items[0]->Expanded = true;
    ComboBox* combo = CreateComboBox(form, 250, 160, 150, 22);
    combo->List()->AddItem(nullptr, "pick", 1);
    TextArea* area = CreateTextArea(form, 250, 200, 222, 102, false);
    area->SetText("some text\rand more");

    ClickOn(field);
    Type("typed");
    Pump();
    EXPECT_EQ(field->Text, "typed");
    // The caret is black in every depth.
    const int caretX = field->AbsoluteX() + 4 + field->Font->MeasureText("typed");
    EXPECT_EQ(Rgb(caretX, field->AbsoluteY() + 10), 0x000000u);
    ClickOn(area);
    area->Anchor = area->Caret = 0;
    window.PressKey(16);
    window.PressKey(39);
    window.ReleaseKey(39);
    window.ReleaseKey(16);
    Pump();
    EXPECT_EQ(area->SelectionEnd(), 1);
    ClickOn(combo->ArrowButton);
    EXPECT_TRUE(combo->List()->Visible);
    Click(3, 5);  // the menu bar's first entry
    Pump(2);
    EXPECT_FALSE(GetDisplay().FatalPending);
    // One frame per pump that had input; a pump with nothing to do draws none.
    EXPECT_GE(window.PresentCount(), 7);
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryDepthTest, ::testing::Values(8, 15, 16, 24, 32));

}  // namespace
}  // namespace tarn
