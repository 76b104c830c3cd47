// One form with one of each control, drawn by the frame loop and checked at
// chosen pixels against the controls' geometry, so that a drawing regression
// shows. No textures are set, so every fill is the plain start-up grey
// (0xC0C0C0) and every shade is exact: value * level / 127.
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
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

using testing::ControlsTest;

constexpr uint32_t Grey3(int v) {
    return static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(v) << 8 |
           static_cast<uint32_t>(v);
}

constexpr int Shade(int v, int level) {
    return std::min(255, v * level / 127);
}

constexpr uint32_t Grey(int level) {
    const uint32_t v = static_cast<uint32_t>(std::min(255, 192 * level / 127));
    return v << 16 | v << 8 | v;
}

class RenderedScreenTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 100, 60, 600, 480);
        form->SetTitle("Everything");
        button = CreateButton(form, 20, 40, 100, 30);
        button->SetText("OK");
        label = CreateLabel(form, 140, 40, 120, 30);
        label->SetText("Name");
        field = CreateEditField(form, 280, 40, 150, 24);
        check = CreateCheckBox(form, 20, 90, 150, 24);
        check->SetText("Tick");
        check->SetChecked(true);
        radio = CreateRadioButton(form, 200, 90, 150, 24);
        hbar = CreateHScrollBar(form, 20, 130, 200, 16);
        vbar = CreateVScrollBar(form, 560, 40, 16, 200);
        list = CreateListBox(form, 20, 160, 200, 100);
        list->AddItem(nullptr, "first", 1);
        selected = list->AddItem(nullptr, "second", 2);
        list->SelectedItem = selected;
        combo = CreateComboBox(form, 250, 160, 150, 22);
        area = CreateTextArea(form, 250, 200, 222, 102, false);
        area->SetText("text");
        ASSERT_TRUE(button && label && field && check && radio && hbar && vbar && list && combo &&
                    area);
        SetFocus(field);
        field->SetText("ab");
        MoveTo(790, 590);  // the pointer out of the way
        Pump();
    }
    // Screen position of a point inside a control.
    uint32_t At(const Control* c, int x, int y) const {
        return Rgb(c->AbsoluteX() + x, c->AbsoluteY() + y);
    }
    // First and last column of a control's row band [y0, y1) holding a pixel of the colour.
    std::pair<int, int> InkColumns(const Control* c, int y0, int y1, uint32_t colour) const {
        int first = -1, last = -1;
        for (int x = 0; x < c->Width; ++x) {
            for (int y = y0; y < y1; ++y) {
                if (At(c, x, y) == colour) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    Form* form = nullptr;
    Button* button = nullptr;
    Label* label = nullptr;
    EditField* field = nullptr;
    CheckBox* check = nullptr;
    RadioButton* radio = nullptr;
    HScrollBar* hbar = nullptr;
    VScrollBar* vbar = nullptr;
    ListBox* list = nullptr;
    ListItem* selected = nullptr;
    ComboBox* combo = nullptr;
    TextArea* area = nullptr;
};

TEST_F(RenderedScreenTest, FormBevelAndTitle) {
    EXPECT_EQ(At(form, 0, 100), Grey(127));    // outer left
    EXPECT_EQ(At(form, 1, 100), Grey(165));    // inner left
    EXPECT_EQ(At(form, 300, 478), Grey(16));   // inner bottom
    EXPECT_EQ(At(form, 300, 479), Grey(50));   // outer bottom
    EXPECT_EQ(At(form, 500, 400), Grey(127));  // plain inside
    EXPECT_EQ(Rgb(50, 50), Grey(127));         // the screen around it
    // Title bar: blue 192 under a label bevel (interior 110), white text centred.
    const Label* title = form->TitleLabel;
    EXPECT_EQ(At(title, 5, 12), static_cast<uint32_t>(192 * 110 / 127));
    const auto [first, last] = InkColumns(title, 3, 21, 0xFFFFFF);
    const int width = title->Font->MeasureText("Everything");
    const int start = 3 + (title->Width - 6 - width) / 2;
    EXPECT_GE(first, start);
    EXPECT_LT(last, start + width);
    EXPECT_LT(first, start + 4);
}

TEST_F(RenderedScreenTest, ButtonLabelAndEditField) {
    EXPECT_EQ(At(button, 0, 0), Grey(165));   // raised bevel, outer top
    EXPECT_EQ(At(button, 99, 15), Grey(50));  // outer right
    EXPECT_EQ(At(button, 50, 3), Grey(127));  // interior
    const auto [first, last] = InkColumns(button, 0, 30, 0x000000);
    EXPECT_GE(first, (100 - 16) / 2);  // "OK" centred: 16 pixels wide
    EXPECT_LT(last, (100 - 16) / 2 + 16);
    EXPECT_EQ(At(label, 0, 10), Grey(90));
    EXPECT_EQ(At(label, 60, 3), Grey(110));
    const auto [labelFirst, labelLast] = InkColumns(label, 3, 27, 0x000000);
    EXPECT_GE(labelFirst, 3);  // left-aligned after the 3-pixel margin
    EXPECT_LT(labelFirst, 3 + 8);
    EXPECT_LT(labelLast, 3 + 32);
    // The focused edit field: sunken bevel over white, the caret after "ab".
    EXPECT_EQ(At(field, 1, 10), Grey3(Shade(255, 16)));  // inner left
    EXPECT_EQ(At(field, 4 + 16, 4), 0x000000u);
    EXPECT_EQ(At(field, 4 + 17, 24 - 5), 0x000000u);
    EXPECT_EQ(At(field, 4 + 18, 10), 0xFFFFFFu);
}

TEST_F(RenderedScreenTest, CheckMarkAndEmptyRadioBox) {
    // The cross of the ticked box: centre value 25 of the pattern at (4, 4).
    EXPECT_EQ(At(check, 4 + 7, 4 + 7), Grey(25));
    EXPECT_EQ(At(check, 4 + 2, 4 + 2), Grey(100));
    EXPECT_EQ(At(check, 4 + 0, 4 + 0), Grey(127));
    // The empty radio box is raised (style 2): its outer top is light.
    EXPECT_EQ(At(radio, 5, 2), Grey(165));
    EXPECT_EQ(At(radio, 5, 21), Grey(50));
    EXPECT_EQ(At(radio, 4 + 7, 4 + 7), Grey(127));
    const auto [first, last] = InkColumns(check, 0, 24, 0x000000);
    EXPECT_GE(first, 24);  // text after the box
    (void)last;
}

TEST_F(RenderedScreenTest, ScrollBarArrowsThumbAndTrack) {
    // Vertical bar: the up arrow in the top button, the down arrow at the bottom.
    EXPECT_EQ(At(vbar, 7, 3), Grey(64));
    EXPECT_EQ(At(vbar, 7, 8), Grey(162));
    EXPECT_EQ(At(vbar, 7, 200 - 16 + 12), Grey(64));  // row 3 mirrored into row 12
    // Thumb at the top of the track (value 0): raised frame from 16.
    const ThumbSpan thumb = vbar->Thumb();
    EXPECT_EQ(thumb.Start, 16);
    EXPECT_EQ(At(vbar, 5, 16), Grey(165));
    EXPECT_EQ(At(vbar, 5, thumb.Start + thumb.Length + 4), Grey(142));  // track after it
    // Horizontal bar: "<" and ">" captions in 16-pixel buttons.
    const auto [first, last] = InkColumns(hbar->IncButton, 0, 16, 0x000000);
    EXPECT_GE(first, 4);
    EXPECT_LE(last, 12);
}

TEST_F(RenderedScreenTest, ListSelectionComboArrowAndTextArea) {
    // Row 1 is selected: a band shaded 96 from x = 2.
    const int rowY = 2 + 16 + 1;
    EXPECT_EQ(At(list, 150, rowY), Grey3(Shade(Shade(192, 110), 96)));
    EXPECT_EQ(At(list, 150, 2 + 1), Grey3(Shade(192, 110)));  // row 0 is not selected
    // Item text is white by default.
    const auto [first, last] = InkColumns(list, 2, 2 + 16, 0xFFFFFF);
    EXPECT_GE(first, 2);
    EXPECT_LT(first, 2 + 8);
    (void)last;
    // The combo's arrow: the down arrow pattern centred in its button.
    const Control* arrow = combo->ArrowButton;
    EXPECT_EQ(At(arrow, 7, (22 - 16) / 2 + 12), Grey(64));
    // The text area (not focused): no caret, text from the 3-pixel margin.
    const auto [tFirst, tLast] = InkColumns(area, 3, 19, 0x000000);
    EXPECT_GE(tFirst, 3);
    EXPECT_LT(tLast, 3 + 32);
}

}  // namespace
}  // namespace tarn
