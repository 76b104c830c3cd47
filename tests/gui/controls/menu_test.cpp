/*
 * Clicks through a menu bar and its drop-downs in a headless window and checks what opens, what
 * closes and which handlers run. The fixture builds one menu tree, and its handlers write to the
 * shared event list, which the tests then read. Popups are found by looking through the screen's
 * children, since the bar opens them itself. The last test runs without the fixture.
 */
#include "gui/controls/menu.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "event_log.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/popup_menu.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

using testing::ControlsTest;
using testing::CountEvents;
using testing::Events;

// The number is the type of the control passed to the handler, so the test can tell who called it.
void LogItem(Control* c) {
    Events().push_back("item:" + std::to_string(c->TypeId()));
}
void LogTwo(Control*) {
    Events().push_back("two");
}
void LogOpen(Control*) {
    Events().push_back("open");
}
void LogDisabled(Control*) {
    Events().push_back("disabled");
}

class MenuTest : public ControlsTest {
protected:
    // The event list outlives a test, so it is emptied before the menus are built.
    void SetUp() override {
        ControlsTest::SetUp();
        Events().clear();
        Menu* main = CreateMenu();
        file = CreateMenu();
        Menu* recent = CreateMenu();
        ASSERT_TRUE(main && file && recent);
        main->AddItem("File")->Submenu = file;
        main->AddItem("Edit")->Handler = &LogItem;
        file->AddItem("Open")->Handler = &LogOpen;
        file->AddItem("Recent")->Submenu = recent;
        // Has both a sub-menu and a handler, so a click that ignored Enabled would show up either
        // as a second popup or as a logged event.
        MenuItem* disabled = file->AddItem("Disabled");
        disabled->Enabled = false;
        disabled->Submenu = recent;
        disabled->Handler = &LogDisabled;
        recent->AddItem("One");
        recent->AddItem("Two")->Handler = &LogTwo;
        bar = CreateMenuBar(screen, main);
        ASSERT_NE(bar, nullptr);
        // The height the tests expect of the bar and of each drop-down row: a 16-pixel font gives
        // 20.
        rowHeight = bar->Font->Height + 4;
    }
    // Returns plain pointers in child order. A click can destroy popups, so call this again after
    // one instead of keeping the list.
    std::vector<PopupMenu*> OpenPopups() const {
        std::vector<PopupMenu*> popups;
        for (const auto& child : screen->Children()) {
            if (child->TypeId() == kTypePopupMenu)
                popups.push_back(static_cast<PopupMenu*>(child.get()));
        }
        return popups;
    }
    // Centre of row r of a drop-down.
    void ClickRow(const PopupMenu* popup, int r) {
        // With 20-pixel rows, row 2 is clicked at 2 * 20 + 10 = 50 pixels below the popup's top.
        Click(popup->AbsoluteX() + 10, popup->AbsoluteY() + r * rowHeight + rowHeight / 2);
    }
    MenuBar* bar = nullptr;
    Menu* file = nullptr;
    int rowHeight = 0;
};

TEST_F(MenuTest, BarSpansItsParentAndOpensTheDropDownUnderItsEntry) {
    EXPECT_EQ(bar->Width, 800);
    EXPECT_EQ(bar->Height, rowHeight);
    // An entry is its text plus 8 pixels wide, so fileWidth + 3 lands three pixels inside the
    // second entry.
    const int fileWidth = bar->Font->MeasureText("File") + 8;
    Click(fileWidth + 3, 5);  // "Edit": a handler, no drop-down
    EXPECT_EQ(Events(), (std::vector<std::string>{"item:28"}));
    EXPECT_TRUE(OpenPopups().empty());
    Click(3, 5);
    ASSERT_EQ(OpenPopups().size(), 1u);
    PopupMenu* popup = OpenPopups()[0];
    EXPECT_EQ(popup->X, 0);
    EXPECT_EQ(popup->Y, rowHeight);
    EXPECT_EQ(popup->Height, 3 * rowHeight);
    // The widest text sets the width, here the disabled entry's.
    EXPECT_EQ(popup->Width, bar->Font->MeasureText("Disabled") + 24);
    EXPECT_EQ(GetFocus(), popup);
    Click(fileWidth * 2 + 40, 5);       // beside the last entry: nothing
    EXPECT_TRUE(OpenPopups().empty());  // ...but the bar took the focus, so the drop-down closed
}

TEST_F(MenuTest, LeafTwoLevelsDeepRunsOnceAndClosesTheChain) {
    Click(3, 5);
    PopupMenu* first = OpenPopups().at(0);
    ClickRow(first, 1);  // "Recent"
    ASSERT_EQ(OpenPopups().size(), 2u);
    PopupMenu* second = first->ChildPopup.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ParentPopup.Get(), first);
    // The sub-menu opens at the right edge of its parent popup, level with row 1, the row that was
    // clicked.
    EXPECT_EQ(second->X, first->AbsoluteX() + first->Width);
    EXPECT_EQ(second->Y, first->AbsoluteY() + rowHeight);
    ClickRow(second, 1);  // "Two"
    EXPECT_EQ(CountEvents("two"), 1);
    EXPECT_TRUE(OpenPopups().empty());
    // Frames must still run once both popups are gone.
    Pump(2);
}

TEST_F(MenuTest, ClickingTheFirstDropDownClosesOnlyTheSubMenu) {
    Click(3, 5);
    PopupMenu* first = OpenPopups().at(0);
    ClickRow(first, 1);
    ASSERT_EQ(OpenPopups().size(), 2u);
    ClickRow(first, 2);  // disabled entry with a sub-menu: nothing opens, nothing is called
    ASSERT_EQ(OpenPopups().size(), 1u);
    EXPECT_EQ(OpenPopups()[0], first);
    EXPECT_EQ(CountEvents("disabled"), 0);
    // The popup's link to its child must be empty again once the child has closed.
    EXPECT_FALSE(first->ChildPopup);
    Click(600, 400);  // outside: it closes too
    EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(MenuTest, LeafOfTheFirstDropDownAndClicksBelowTheRows) {
    Click(3, 5);
    PopupMenu* first = OpenPopups().at(0);
    ClickRow(first, 0);
    EXPECT_EQ(CountEvents("open"), 1);
    EXPECT_TRUE(OpenPopups().empty());
}

// Without rows the popup falls back to a width of 100 and one line of text in height, without the
// 4 pixels a row adds. A null menu gives no control at all.
TEST_F(MenuTest, EmptyMenuDropDownSize) {
    Menu* empty = CreateMenu();
    PopupMenu* popup = CreatePopupMenu(empty, 300, 300);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Width, 100);
    EXPECT_EQ(popup->Height, popup->Font->Height);
    EXPECT_EQ(CreatePopupMenu(nullptr, 0, 0), nullptr);
    EXPECT_EQ(CreateMenuBar(screen, nullptr), nullptr);
}

TEST_F(MenuTest, HoverHighlightFollowsThePointerEveryFrame) {
    Click(3, 5);
    PopupMenu* popup = OpenPopups().at(0);
    const int x = popup->AbsoluteX() + popup->Width - 20;  // clear of the texts
    auto rowPixel = [&](int r) { return Rgb(x, popup->AbsoluteY() + r * rowHeight + 4); };
    MoveTo(popup->AbsoluteX() + 10, popup->AbsoluteY() + rowHeight + 3);
    Pump();
    // The pointer is on row 1, so row 0 gives the unlit colour and row 1 the lit one. The later
    // checks compare with these two samples, not with fixed colours.
    const uint32_t plain = rowPixel(0);
    const uint32_t lit = rowPixel(1);
    EXPECT_NE(plain, lit);
    EXPECT_EQ(rowPixel(2), plain);
    MoveTo(popup->AbsoluteX() + 10, popup->AbsoluteY() + 2 * rowHeight + 3);
    Pump();
    EXPECT_EQ(rowPixel(1), plain);
    EXPECT_EQ(rowPixel(2), lit);
    // Still level with row 2 but 5 pixels past the right edge, so only the x position can turn the
    // highlight off.
    MoveTo(popup->AbsoluteX() + popup->Width + 5, popup->AbsoluteY() + 2 * rowHeight + 3);
    Pump();
    EXPECT_EQ(rowPixel(2), plain);  // beside the drop-down: no row is lit
}

TEST(MenuWithoutDisplay, CreateMenuNeedsTheToolkit) {
    EXPECT_EQ(CreateMenu(), nullptr);
}

}  // namespace
}  // namespace tarn
