/*
 * Drives the stock controls with simulated mouse, keyboard and clock input, then checks their
 * fields, painted pixels and logged events. Each test builds its controls on a form that SetUp
 * places on the Screen; the list box tests extend that setup with a list of six visible rows.
 * Clicks are given in screen coordinates, so positions are derived from a control's centre or its
 * absolute origin. Where input is posted straight to the window, Pump has to run before the effect
 * is checked.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "event_log.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/font.h"
#include "gui/core/timer.h"

namespace tarn {
namespace {

using testing::ControlsTest;
using testing::CountEvents;
using testing::Events;

class StandardControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Events().clear();
        changes = 0;
        form = CreateForm(screen, 50, 50, 600, 500);
        ASSERT_NE(form, nullptr);
    }
    // The handler is a plain function without access to the test object, so its counter is static
    // too and SetUp must reset it for each test.
    static void CountChange(Control*) { ++changes; }
    static inline int changes = 0;
    Form* form = nullptr;
};

TEST_F(StandardControlsTest, EditFieldAppendsUpToItsLimitAndIgnoresTheRest) {
    EditField* field = CreateEditField(form, 10, 40, 200, 24);
    ASSERT_NE(field, nullptr);
    ClickOn(field);
    Type("\b");  // nothing to remove
    EXPECT_EQ(field->Text, "");
    field->Limit = 3;
    Type("abcd");
    EXPECT_EQ(field->Text, "abc");
    window.TypeChar(200);
    window.TypeChar(7);
    Pump();
    EXPECT_EQ(field->Text, "abc");
    // Two backspaces cut "abc" to "a", which makes room for Z under the limit of 3.
    Type("\b\bZ");
    EXPECT_EQ(field->Text, "aZ");
    EXPECT_EQ(field->TextLength, 2);
}

// The caret is placed by the width of what is drawn, so a masked field measures the mask character
// and not the letters typed. Text starts 4 pixels in; after two characters the caret is at 4 + 2 *
// charWidth, two black columns wide, with the white background right after it.
TEST_F(StandardControlsTest, EditFieldCaretFollowsTheShownText) {
    EditField* field = CreateEditField(form, 10, 40, 200, 24);
    field->PasswordChar = '*';
    ClickOn(field);
    Type("ab");
    Pump();
    const int charWidth = field->Font->CharWidth('*');
    const int caretX = field->AbsoluteX() + 4 + 2 * charWidth;
    EXPECT_EQ(Rgb(caretX, field->AbsoluteY() + 10), 0x000000u);
    EXPECT_EQ(Rgb(caretX + 1, field->AbsoluteY() + 10), 0x000000u);
    EXPECT_EQ(Rgb(caretX + 2, field->AbsoluteY() + 10), 0xFFFFFFu);
}

// Checking a radio button clears its siblings under the same parent and no others: r1 loses its
// mark to r2, while the one on the second form keeps its own. Clicking a checked radio button
// leaves it checked, unlike a check box, which toggles by click or by space.
TEST_F(StandardControlsTest, CheckBoxTogglesAndRadioButtonsShareTheirParent) {
    CheckBox* box = CreateCheckBox(form, 10, 40, 150, 24);
    ClickOn(box);
    EXPECT_TRUE(box->Checked);
    Type(" ");
    EXPECT_FALSE(box->Checked);

    RadioButton* r1 = CreateRadioButton(form, 10, 80, 150, 24);
    RadioButton* r2 = CreateRadioButton(form, 10, 110, 150, 24);
    Form* other = CreateForm(screen, 650, 50, 140, 100);
    RadioButton* elsewhere = CreateRadioButton(other, 5, 40, 120, 24);
    elsewhere->SetChecked(true);
    ClickOn(r1);
    EXPECT_TRUE(r1->Checked);
    ClickOn(r2);
    EXPECT_FALSE(r1->Checked);
    EXPECT_TRUE(r2->Checked);
    ClickOn(r2);
    EXPECT_TRUE(r2->Checked);
    EXPECT_TRUE(elsewhere->Checked);
}

TEST_F(StandardControlsTest, ScrollBarSettersClampAndReport) {
    VScrollBar* bar = CreateVScrollBar(form, 500, 40, 16, 200);
    ASSERT_NE(bar, nullptr);
    bar->ChangeHandler = &CountChange;
    bar->SetValue(60);
    EXPECT_EQ(bar->Value, 60);
    bar->SetValue(500);
    EXPECT_EQ(bar->Value, 100);
    // The SetValue calls above may have counted too. From here, lowering the maximum to 40 pulls
    // the value down from 100 and must be reported exactly once.
    changes = 0;
    bar->SetMax(40);
    EXPECT_EQ(bar->Value, 40);
    EXPECT_EQ(changes, 1);
    // The new minimum lies above the maximum of 40 set before; the value follows the minimum.
    // Steps below 1 are raised to 1, so an arrow or a page always moves the bar.
    bar->SetMin(50);
    EXPECT_EQ(bar->Value, 50);
    bar->SetSmallStep(0);
    bar->SetPageStep(-4);
    EXPECT_EQ(bar->SmallStep, 1);
    EXPECT_EQ(bar->PageStep, 1);
}

// The press steps at once. The tick at 400 ms only switches to the fast rate and does not step, so
// the next steps come at 450, 500 and 550 ms: value 2, 3 and 4.
TEST_F(StandardControlsTest, HoldingAnArrowStepsAtOnceThenAfter400msThenEvery50ms) {
    HScrollBar* bar = CreateHScrollBar(form, 10, 300, 300, 16);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IncButton->Text, ">");
    const int x = CentreX(bar->IncButton);
    const int y = CentreY(bar->IncButton);
    Press(x, y);
    EXPECT_EQ(bar->Value, 1);
    Advance(399);
    EXPECT_EQ(bar->Value, 1);
    Advance(1);  // the first delay ends; the fast repeat begins
    Advance(49);
    EXPECT_EQ(bar->Value, 1);
    Advance(1);
    EXPECT_EQ(bar->Value, 2);
    Advance(100);
    EXPECT_EQ(bar->Value, 4);
    Release(x, y);
    // Release must drop the repeat timer as well as stop the stepping; a timer left running would
    // go on changing the value with no button held.
    EXPECT_EQ(bar->RepeatTimer, nullptr);
    Advance(500);
    EXPECT_EQ(bar->Value, 4);
    EXPECT_EQ(window.RunningTimers(), 0u);
}

TEST_F(StandardControlsTest, HoldingTheTrackPagesTowardsThePointerAndStopsAtTheThumb) {
    VScrollBar* bar = CreateVScrollBar(form, 500, 40, 16, 216);  // track 184 pixels
    bar->SetPageStep(10);
    const int px = CentreX(bar);
    const int py = bar->AbsoluteY() + 180;  // near the far end of the track
    Press(px, py);
    EXPECT_EQ(bar->Value, 10);
    Advance(400);
    // Forty repeats of 10 could cross the 0 to 100 range several times over, so a value below 100
    // shows that the thumb stopped the paging and not the end of the range.
    for (int i = 0; i < 40; ++i) Advance(50);
    // Paging stopped once the thumb reached the pointer.
    const ThumbSpan thumb = bar->Thumb();
    EXPECT_LE(thumb.Start, 180);
    EXPECT_GE(thumb.Start + thumb.Length, 180);
    EXPECT_LT(bar->Value, 100);
    Release(px, py);
}

TEST_F(StandardControlsTest, DraggingTheThumbToEitherEndGivesMinAndMax) {
    HScrollBar* bar = CreateHScrollBar(form, 10, 300, 300, 16);
    bar->SetMin(5);
    bar->SetMax(55);
    bar->SetPageStep(10);
    const ThumbSpan thumb = bar->Thumb();
    const int y = CentreY(bar);
    // Grabs the thumb 2 pixels in from its start. That distance is kept during the drag, so the
    // pointer has to go past the track's ends to be sure of reaching 55 and 5.
    const int grabX = bar->AbsoluteX() + thumb.Start + 2;
    Press(grabX, y);
    EXPECT_TRUE(bar->DraggingThumb);
    MoveTo(bar->AbsoluteX() + 300, y);
    EXPECT_EQ(bar->Value, 55);
    MoveTo(bar->AbsoluteX() + 600, y);  // far outside: still the bar's, clamped
    EXPECT_EQ(bar->Value, 55);
    MoveTo(bar->AbsoluteX() - 40, y);
    EXPECT_EQ(bar->Value, 5);
    Release(bar->AbsoluteX() - 40, y);
    EXPECT_FALSE(bar->DraggingThumb);
}

class ListBoxTest : public StandardControlsTest {
protected:
    void SetUp() override {
        StandardControlsTest::SetUp();
        list = CreateListBox(form, 10, 40, 200, 100);  // 16-pixel rows: 6 shown
        ASSERT_NE(list, nullptr);
        // The row helper below counts in 16-pixel rows, so another font height must stop the test
        // here, before clicks land on the wrong rows.
        ASSERT_EQ(list->LineHeight(), 16);
    }
    // Screen position of visible row r.
    int RowY(int r) const { return list->AbsoluteY() + 2 + r * 16 + 8; }
    int RowX() const { return list->AbsoluteX() + 40; }
    ListBox* list = nullptr;
};

// With no rows the range is 0 to 0 and the thumb takes the whole track: 100 pixels less two
// 16-pixel arrows is 68. A click on the empty area selects nothing.
TEST_F(ListBoxTest, EmptyListHasAScrollBarWhoseThumbFillsTheTrack) {
    EXPECT_EQ(list->VScroll->Max, 0);
    const ThumbSpan thumb = list->VScroll->Thumb();
    EXPECT_EQ(thumb.Start, 16);
    EXPECT_EQ(thumb.Length, 100 - 32);
    Click(RowX(), RowY(0));
    EXPECT_EQ(list->SelectedItem, nullptr);
}

TEST_F(ListBoxTest, ClickSelectsDoubleClickExpandsAndTheRangeFollows) {
    ListItem* folder = list->AddItem(nullptr, "folder", 1);
    for (int i = 0; i < 8; ++i) list->AddItem(folder, "child", static_cast<uintptr_t>(10 + i));
    list->AddItem(nullptr, "last", 2);
    EXPECT_EQ(list->TotalRows(), 2);
    EXPECT_EQ(list->VScroll->Max, 0);
    Click(RowX(), RowY(0));
    EXPECT_EQ(list->SelectedItem, folder);
    window.DoubleClick(RowX(), RowY(0));
    window.ReleaseButton(0, RowX(), RowY(0));
    Pump();
    EXPECT_TRUE(folder->Expanded);
    // The folder, its 8 children and "last" make 10 rows. With 6 visible, the first shown row can
    // go up to 4.
    EXPECT_EQ(list->TotalRows(), 10);
    EXPECT_EQ(list->VScroll->Max, 10 - 6);
    Click(RowX(), RowY(3));
    ASSERT_NE(list->SelectedItem, nullptr);
    // Row 0 is the folder, so row 3 is its third child, tag 12.
    EXPECT_EQ(list->SelectedItem->Tag, 12u);
    // Scrolled by two rows, the same screen row shows two items further on.
    list->VScroll->SetValue(2);
    Click(RowX(), RowY(3));
    EXPECT_EQ(list->SelectedItem->Tag, 14u);
    // Below the last row: none.
    list->VScroll->SetValue(4);
    Click(RowX(), RowY(5));
    // Scroll value 4 plus screen row 5 gives row 9, the tenth and last one, which is "last" with
    // tag 2.
    EXPECT_EQ(list->SelectedItem->Tag, 2u);
}

TEST_F(ListBoxTest, CollapsingKeepsAHiddenSelectionAndRemoveSelectedDropsDescendants) {
    ListItem* folder = list->AddItem(nullptr, "folder", 1);
    ListItem* child = list->AddItem(folder, "child", 2);
    list->AddItem(child, "grandchild", 3);
    folder->Expanded = true;
    // Setting Expanded directly does not go through the mouse handling, so the test updates the
    // scroll range itself.
    list->UpdateScrollRange();
    Click(RowX(), RowY(1));
    ASSERT_EQ(list->SelectedItem, child);
    Click(RowX(), RowY(0));
    // The click on row 0 moved the selection to the folder; it is put back by hand so that the
    // collapse hides the selected item.
    list->SelectedItem = child;
    folder->Expanded = false;
    list->UpdateScrollRange();
    EXPECT_EQ(list->SelectedItem, child);
    EXPECT_EQ(list->TotalRows(), 1);
    list->RemoveSelected();
    EXPECT_EQ(list->SelectedItem, nullptr);
    EXPECT_TRUE(folder->Children.empty());
    list->RemoveSelected();  // nothing selected: nothing happens
    EXPECT_EQ(list->Items.size(), 1u);
}

TEST_F(StandardControlsTest, ComboListHeightRules) {
    struct Case {
        int rows, y, height;
    };
    // The height is rows * 14 + 4, at least 32 and at most 300, then cut to the room below y.
    // Three rows give 46; thirty give 424, so 300, or 100 when the list starts at 500 of 600.
    for (const Case c : {Case{1, 100, 32}, Case{2, 100, 32}, Case{3, 100, 46}, Case{30, 100, 300},
                         Case{30, 500, 100}, Case{0, 100, 32}}) {
        EXPECT_EQ(ComboListHeight(c.rows, 14, c.y, 600), c.height) << c.rows << " " << c.y;
    }
    // The room below wins over the minimum of 32: only one pixel is left at 599.
    EXPECT_EQ(ComboListHeight(10, 16, 599, 600), 1);
}

TEST_F(StandardControlsTest, ComboBoxOpensPicksAndClosesWhenClickedAway) {
    ComboBox* combo = CreateComboBox(form, 10, 40, 150, 22);
    ASSERT_NE(combo, nullptr);
    combo->Tag = 9;
    combo->ClickHandler = &testing::LogClick;
    ListBox* list = combo->List();
    ASSERT_NE(list, nullptr);
    // The list is a child of the Screen and not of the combo box, so the form does not confine it
    // and it can cover other controls.
    EXPECT_EQ(list->Parent(), screen);
    EXPECT_FALSE(list->Visible);
    ListItem* folder = list->AddItem(nullptr, "folder", 1);
    list->AddItem(folder, "inner", 2);
    for (int i = 0; i < 29; ++i) list->AddItem(nullptr, "entry", static_cast<uintptr_t>(100 + i));

    ClickOn(combo->ArrowButton);
    ASSERT_TRUE(list->Visible);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(list->X, combo->AbsoluteX());
    EXPECT_EQ(list->Y, combo->AbsoluteY() + 22);
    EXPECT_EQ(list->Height, 300);
    EXPECT_EQ(list->Width, 150);

    // A folder is not picked.
    Click(list->AbsoluteX() + 30, list->AbsoluteY() + 2 + 8);
    EXPECT_TRUE(list->Visible);
    EXPECT_EQ(combo->SelectedItem, nullptr);
    // An entry is.
    Click(list->AbsoluteX() + 30, list->AbsoluteY() + 2 + 16 + 8);
    EXPECT_FALSE(list->Visible);
    ASSERT_NE(combo->SelectedItem, nullptr);
    EXPECT_EQ(combo->SelectedItem->Tag, 100u);
    EXPECT_EQ(combo->EditPart->Text, "entry");
    // Only the pick reports a click. Opening the list and clicking the folder left the log alone.
    EXPECT_EQ(CountEvents("click:9"), 1);

    ClickOn(combo->ArrowButton);
    ASSERT_TRUE(list->Visible);
    Click(700, 580);  // anywhere else
    EXPECT_FALSE(list->Visible);

    // Destroying the combo takes its list off the Screen.
    const std::size_t before = screen->Children().size();
    combo->Destroy();
    EXPECT_EQ(screen->Children().size(), before - 1);
}

TEST_F(StandardControlsTest, ButtonSpaceClicksAndTheCreatorsRefuseAMissingParent) {
    Button* button = CreateButton(form, 10, 40, 80, 25);
    button->Tag = 4;
    button->ClickHandler = &testing::LogClick;
    SetFocus(button);
    Type(" ");
    EXPECT_EQ(CountEvents("click:4"), 1);
    EXPECT_EQ(CreateButton(nullptr, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(CreateListBox(nullptr, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(CreateComboBox(nullptr, 0, 0, 10, 10), nullptr);
    // A width of 5 is accepted but raised to 20.
    ComboBox* narrow = CreateComboBox(form, 0, 100, 5, 20);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->Width, 20);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// The list is a sibling of the modal form on the Screen, so it has to be raised above that form to
// be seen and clicked.
TEST_F(StandardControlsTest, ComboBoxInsideAModalFormOpensItsListOnTop) {
    Form* dialog = CreateForm(screen, 200, 150, 300, 200);
    dialog->SetModal(true);
    ComboBox* combo = CreateComboBox(dialog, 20, 40, 150, 22);
    ASSERT_NE(combo, nullptr);
    combo->List()->AddItem(nullptr, "alpha", 1);
    combo->List()->AddItem(nullptr, "beta", 2);
    ClickOn(combo->ArrowButton);
    ASSERT_TRUE(combo->List()->Visible);
    EXPECT_EQ(screen->Children().back().get(), combo->List());
    Click(combo->List()->AbsoluteX() + 20, combo->List()->AbsoluteY() + 2 + 16 + 8);
    ASSERT_NE(combo->SelectedItem, nullptr);
    EXPECT_EQ(combo->EditPart->Text, "beta");
    // A plain form raised by focus still stays under the modal one.
    SetFocus(form);
    // Children later in the Screen's list lie further in front, so the lower index means behind.
    EXPECT_LT(screen->IndexOfChild(form), screen->IndexOfChild(dialog));
}

}  // namespace
}  // namespace tarn
