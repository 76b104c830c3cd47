// The rows of a tree list as drawn: indentation per nesting level, the folder
// colour, the selection band's extent and scrolling by whole rows.
// No textures are set, so the list is the plain start-up grey (0xC0C0C0)
// under a label bevel (interior 110).
#include <gtest/gtest.h>

#include <algorithm>

#include "controls_fixture.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

using testing::ControlsTest;

constexpr int Shade(int v, int level) {
    return std::min(255, v * level / 127);
}
constexpr uint32_t Grey(int v) {
    return static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(v) << 8 |
           static_cast<uint32_t>(v);
}

class ListRowsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 100, 60, 400, 300);
        ASSERT_NE(form, nullptr);
        list = CreateListBox(form, 20, 40, 200, 100);
        ASSERT_NE(list, nullptr);
        lineHeight = list->Font->Height;
        ASSERT_EQ(lineHeight, 16);
        ListItem* root = list->AddItem(nullptr, "root", 1);
        ListItem* middle = list->AddItem(root, "middle", 2);
        selected = list->AddItem(middle, "leaf", 3);
        root->Expanded = true;
        middle->Expanded = true;
        for (int i = 0; i < 6; ++i) list->AddItem(nullptr, "more", 10 + i);
        list->SelectedItem = selected;
        MoveTo(790, 590);
        Pump();
    }
    uint32_t At(int x, int y) const { return Rgb(list->AbsoluteX() + x, list->AbsoluteY() + y); }
    // First column of row r holding a pixel of the colour, or -1.
    int FirstInk(int r, uint32_t colour) const {
        for (int x = 0; x < list->Width; ++x) {
            for (int y = 2 + r * lineHeight; y < 2 + (r + 1) * lineHeight; ++y) {
                if (At(x, y) == colour) return x;
            }
        }
        return -1;
    }
    Form* form = nullptr;
    ListBox* list = nullptr;
    ListItem* selected = nullptr;
    int lineHeight = 0;
};

TEST_F(ListRowsTest, RowsAreIndentedTenPixelsPerLevelAndFoldersAreBlue) {
    const uint32_t blue = 0x0000FF, white = 0xFFFFFF;
    // Text starts at indent + 2; a glyph's first ink lies within its 8-pixel cell.
    const struct {
        int Row;
        uint32_t Colour;
        int Indent;
    } rows[] = {{0, blue, 0}, {1, blue, 10}, {2, white, 20}, {3, white, 0}};
    for (const auto& row : rows) {
        const int first = FirstInk(row.Row, row.Colour);
        EXPECT_GE(first, row.Indent + 2) << "row " << row.Row;
        EXPECT_LT(first, row.Indent + 2 + 8) << "row " << row.Row;
    }
    EXPECT_EQ(FirstInk(0, white), -1);  // a folder's text is not in the text colour
    EXPECT_EQ(FirstInk(2, blue), -1);   // nor a leaf's in the folder colour
}

TEST_F(ListRowsTest, SelectionBandSpansWidthMinusTwentyFromColumnTwo) {
    const int y =
        2 + 2 * lineHeight + lineHeight - 1;  // last line of the selected row, below the text
    const uint32_t interior = Grey(Shade(192, 110));
    const uint32_t band = Grey(Shade(Shade(192, 110), 96));
    EXPECT_EQ(At(2, y), band);
    EXPECT_EQ(At(list->Width - 19, y), band);                   // 2 + (Width - 20) - 1
    EXPECT_EQ(At(list->Width - 18, y), Grey(Shade(192, 165)));  // the bevel's inner right edge
    EXPECT_EQ(At(100, y - lineHeight), interior);               // the row above is not selected
}

TEST_F(ListRowsTest, ScrolledRowsStartAtTheScrollValue) {
    EXPECT_EQ(list->VScroll->Max, 9 - 100 / lineHeight);
    list->VScroll->SetValue(2);  // the selected leaf is now the top row
    Pump();
    EXPECT_EQ(FirstInk(0, 0x0000FF), -1);
    EXPECT_GE(FirstInk(0, 0xFFFFFF), 22);
    EXPECT_EQ(At(100, 2 + lineHeight - 1), Grey(Shade(Shade(192, 110), 96)));
    EXPECT_EQ(At(100, 2 + 3 * lineHeight - 1), Grey(Shade(192, 110)));
    const int first = FirstInk(1, 0xFFFFFF);  // a root item again
    EXPECT_GE(first, 2);
    EXPECT_LT(first, 2 + 8);
}

}  // namespace
}  // namespace tarn
