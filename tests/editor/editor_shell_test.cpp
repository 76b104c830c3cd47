/*
 * Drives the whole editor on a headless window, from start-up through menus and dialogues to exit.
 * Tests that use the script call Start and then queue steps, which run only when Play or
 * RunMainLoop turns the frames. A step returns true once it has found or done its part. The
 * animation tests hook OnPresent and sample pixels of the frames shown, so they check what is
 * drawn. Two tests call RunEditor directly and check its return value and message boxes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "editor_gui_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using test::EditorGuiTest;
using testing::ElementsAre;

// Uses the screen's own font, so expected positions follow that font. The screen exists only after
// Start, so this must not be called earlier.
int TextWidth(const std::string& text) {
    return GetScreen()->Font->MeasureText(text.c_str());
}

TEST_F(EditorGuiTest, StartsWithTheBannerTheLabelAndANewDatabase) {
    Start();
    Screen* screen = GetScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.Title(), kEditorTitle);
    EXPECT_EQ(screen->Tag, 31u);
    ASSERT_NE(editor->Bar(), nullptr);
    EXPECT_EQ(editor->Bar()->Y, -1);
    EXPECT_EQ(editor->DatabaseLabel(), "<New Database>");
    EXPECT_EQ(Database().Count(), 2u);
    EXPECT_TRUE(window.MessageBoxes().empty());

    Then("read the label", [&] {
        // Right-aligned to 5 pixels from the right edge.
        const int expected = 795 - TextWidth("<New Database>");
        // The first lit column need not be the first column of the measured text, hence the slack
        // of two pixels.
        EXPECT_NEAR(LabelLeftEdge(), expected, 2);
        return true;
    });
    Play();
}

TEST_F(EditorGuiTest, TheMenusHoldEveryItem) {
    Start();
    // The steps capture locals by reference and run inside Play, so Play must be called before
    // this test's locals go out of scope.
    test::Designer& d = designer;
    ThenChoose({"File"});
    Then("see the File menu", [&] {
        EXPECT_THAT(d.DropDownItems(),
                    ElementsAre("New Database", "Open Database", "Connect To Database",
                                "Save Database", "Save Database As",
                                "Export Client/Server Data File", "Database Info", "Exit"));
        return true;
    });
    // Connect To Database closes the menu and shows its form.
    Then("choose Connect", [&] { return d.Choose("Connect To Database"); });
    Then("the Connect form", [&] {
        Form* form = d.FormTitled("Connect");
        return form != nullptr && d.OpenDropDowns() == 0 && d.Dialogue() == form;
    });
    Then("cancel it", [&] { return d.Press(d.Dialogue(), "Cancel"); });
    Then("nothing shown", [&] { return d.Dialogue() == nullptr; });
    ThenChoose({"Resource"});
    Then("see the Resource menu", [&] {
        EXPECT_THAT(d.DropDownItems(),
                    ElementsAre("New Resource", "Edit Resource", "Check for Errors"));
        return true;
    });
    Then("open New Resource", [&] { return d.Choose("New Resource"); });
    Then("see the New Resource menu", [&] {
        // New Resource opens a second drop-down while the first stays open. Until both are there,
        // the items read would be those of the Resource menu.
        if (d.OpenDropDowns() != 2) return false;
        EXPECT_THAT(d.DropDownItems(), ElementsAre("Class", "Image", "Map", "Midi", "NPC", "Object",
                                                   "Show", "Skill", "Wav"));
        return true;
    });
    // The point lies outside the open menus, and one click there must close both levels.
    Then("click elsewhere", [&] {
        d.ClickAt(400, 400);
        return true;
    });
    Then("menus closed", [&] { return d.OpenDropDowns() == 0; });
    Play();
}

// Each command's dialogue comes up with no drop-down menu left showing over it.
TEST_F(EditorGuiTest, CommandsHideTheirMenusBeforeTheirDialogues) {
    // Path only refers to its strings, which live as long as the cases array. A Case copied out of
    // the array must not outlive it.
    struct Case {
        std::initializer_list<std::string> Path;
        const char* Button;  // closes the dialogue again
    };
    const Case cases[] = {
        {{"File", "New Database"}, "No"},
        {{"File", "Open Database"}, "Cancel"},
        {{"File", "Connect To Database"}, "Cancel"},
        {{"File", "Save Database"}, "Cancel"},
        {{"File", "Save Database As"}, "Cancel"},
        {{"File", "Export Client/Server Data File"}, "No"},
        {{"File", "Database Info"}, "Close"},
        {{"Resource", "New Resource", "Map"}, "Cancel"},
        {{"Resource", "New Resource", "Wav"}, "Cancel"},
        {{"Resource", "Edit Resource"}, "Cancel"},
    };
    Start();
    for (const Case& c : cases) {
        const std::string item = *(c.Path.end() - 1);
        ThenChoose(c.Path);
        // item is copied into the step, because the loop has moved on by the time Play runs it.
        // The same holds for button below.
        Then("no menu over the dialogue of " + item, [this, item] {
            Form* dialogue = designer.Dialogue();
            if (dialogue == nullptr) return false;
            // A popup may remain among the screen's children as long as it is hidden, so both its
            // type and its visibility count.
            for (const auto& child : GetScreen()->Children())
                EXPECT_FALSE(child->TypeId() == kTypePopupMenu && child->Visible) << item;
            return true;
        });
        Then("close the dialogue of " + item, [this, button = std::string(c.Button)] {
            return designer.Press(designer.Dialogue(), button);
        });
        // Waiting here keeps the next case from reaching for the menus while this dialogue is
        // still up.
        Then("closed", [this] { return designer.Dialogue() == nullptr; });
    }
    Play();
}

TEST_F(EditorGuiTest, ExitDiscardingTheChangesPlaysTheClosingAnimation) {
    Start();
    ThenChoose({"Resource", "New Resource", "Skill"});
    // The name is typed in lower case but appears in capitals in the message and in the database.
    // Adding the skill also makes the unsaved change that the question on exit needs.
    ThenAnswer("Enter a name for the new skill resource:", "Ok", "bash");
    ThenAnswer(
        "The resource \"BASH\" cannot be editted until a valid skill image is selected in the "
        "options resource!",
        "OK");
    Then("the skill exists", [&] { return Database().Find("BASH") != nullptr; });
    // The closing animation: the banner sinks step by step, the bar rises off the top.
    std::vector<int> bannerTops;
    std::vector<int> barTops;
    // The hook sees each frame presented, including those of the menus and dialogues before the
    // exit. They must be left out, or the samples would no longer match the animation steps one to
    // one.
    window.OnPresent = [&] {
        // The pointer is hidden only while the animation plays.
        if (GetScreen() == nullptr || editor->Bar() == nullptr || GetDisplay().PointerVisible)
            return;
        // Column 400 is the middle of the screen, and row 30 keeps the scan clear of the bar at
        // the top. If the column is black throughout, -1 remains, which means the banner is below
        // the screen.
        int top = -1;
        for (int y = 30; y < 600 && top < 0; ++y) {
            if (window.PresentedRgb(400, y) != 0) top = y;
        }
        bannerTops.push_back(top);
        barTops.push_back(editor->Bar()->Y);
    };
    ThenChoose({"File", "Exit"});
    ThenAnswer("The game database has unsaved changes.  Save them first?", "No");
    // Play would stop with the editor still running. Running the main loop directly lets the exit
    // go through to its end.
    RunMainLoop();
    // The hook writes to this test's local vectors, while the window belongs to the fixture and
    // outlives them.
    window.OnPresent = nullptr;
    ASSERT_EQ(bannerTops.size(), 32u);
    const std::size_t first = 0;
    for (int i = 0; i < 32; ++i) {
        // Steps run from 31 down to 0. Step 31 has the banner at 622 - 372 = 250, its resting row;
        // step 2 has it at 598, and steps 1 and 0 at 610 and 622, off the screen, so -1. The bar
        // goes from 15 - 16 = -1 to -16, one pixel every two steps because of the integer
        // division.
        const int step = 31 - i;
        const int expected = 622 - 12 * step;
        EXPECT_EQ(bannerTops[first + i], expected < 600 ? expected : -1) << "step " << step;
        EXPECT_EQ(barTops[first + i], step / 2 - 16) << "step " << step;
    }
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(GetDisplay().Initialised);
    EXPECT_EQ(Database().Count(), 0u);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_FALSE(GetDisplay().FatalPending);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// The background is black, so any other colour counts as something drawn.
bool Lit(uint32_t rgb) {
    return rgb != 0;
}

// The first row from the top in column x, between top and bottom, that is not black.
int FirstLitRow(const platform::HeadlessWindow& window, int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        if (Lit(window.PresentedRgb(x, y))) return y;
    }
    // The row at bottom is not searched itself.
    return -1;
}

class EditorStartTest : public test::EditorGuiTest {};

TEST_F(EditorStartTest, TheBannerAndTheProductLineRiseDuringTheOpeningAnimation) {
    std::vector<int> bannerTops;
    // Start plays the opening animation itself, so the hook has to be in place before it. Frames
    // presented before the screen exists are not counted.
    window.OnPresent = [&] {
        if (GetScreen() != nullptr) bannerTops.push_back(FirstLitRow(window, 400, 30, 600));
    };
    Start();
    window.OnPresent = nullptr;
    // The first frame is start-up's own; then one per step, then the main loop's first.
    ASSERT_EQ(bannerTops.size(), 1u + 32 + 1);
    // Sample 0 belongs to start-up, so step s is sample 1 + s. The banner climbs 12 rows a step:
    // 622 and 610 are still off the screen and read as -1, step 2 shows it at 598, and step 31
    // reaches 250.
    for (int step = 0; step < 32; ++step) {
        const int expected = 622 - 12 * step;
        EXPECT_EQ(bannerTops[1 + step], expected < 600 ? expected : -1) << "step " << step;
    }
    // At rest: the banner centred at y = 250, the product line right-aligned at y = 560.
    EXPECT_EQ(FirstLitRow(window, 400, 30, 600), 250);
    // Columns 159 and 160 lie on either side of the banner's left edge. Centred on 800 columns,
    // the banner is therefore 480 wide.
    EXPECT_TRUE(Lit(window.PresentedRgb(160, 300)));
    EXPECT_FALSE(Lit(window.PresentedRgb(159, 300)));
    // The smallest first lit column over rows 560 to 579 is the left end of the text. Starting at
    // 800, one past the last column, makes a wholly black band fail the check.
    int leftmost = 800;
    for (int y = 560; y < 580; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (Lit(window.PresentedRgb(x, y))) {
                leftmost = std::min(leftmost, x);
                break;
            }
        }
    }
    EXPECT_NEAR(leftmost, 800 - GetScreen()->Font->MeasureText(kBannerText), 2);
}

TEST_F(EditorStartTest, ClosingTheWindowEndsTheProgram) {
    window.RequestQuit();
    // The callback moves the window's clock on by the given milliseconds, so no real time has to
    // pass.
    EXPECT_EQ(
        RunEditor(window, EditorSettings{}, {[this](uint32_t ms) { window.AdvanceClock(ms); }, {}}),
        0);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_FALSE(GetDisplay().Initialised);
}

TEST_F(EditorStartTest, ADisplayThatCannotStartEndsWithBothMessages) {
    window.FailOpen(true);
    EXPECT_EQ(
        RunEditor(window, EditorSettings{}, {[this](uint32_t ms) { window.AdvanceClock(ms); }, {}}),
        1);
    // The toolkit's own box about the window comes first, then the editor's two.
    const auto& boxes = window.MessageBoxes();
    // The toolkit's box is only counted. The editor's two are checked word for word and in order.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].Caption, kEditorTitle);
    EXPECT_EQ(boxes[1].Text, "Error initializing DirectX!");
    EXPECT_EQ(boxes[2].Caption, kEditorTitle);
    EXPECT_EQ(boxes[2].Text,
              "There were one or more errors while loading-- the program will now terminate.");
}

TEST_F(EditorGuiTest, EscapeAndEnterCloseDatabaseInfo) {
    Start();
    for (const uint32_t key : {platform::kKeyEscape, platform::kKeyEnter}) {
        ThenChoose({"File", "Database Info"});
        Then("shown", [this] { return designer.FormTitled("Database Info") != nullptr; });
        ThenKey(key);
        // This step returns true even if the form is still there, so a key that did not close it
        // fails at once and is not waited for.
        Then("closed", [this, key] {
            EXPECT_EQ(designer.FormTitled("Database Info"), nullptr) << key;
            return true;
        });
    }
    Play();
}

}  // namespace
}  // namespace tarn
