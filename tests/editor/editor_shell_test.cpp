#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "editor_gui_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

using testing::ElementsAre;
using test::EditorGuiTest;

int TextWidth(const std::string& text) { return GetScreen()->Font->MeasureText(text.c_str()); }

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
        EXPECT_NEAR(LabelLeftEdge(), expected, 2);
        return true;
    });
    Play();
}

TEST_F(EditorGuiTest, TheMenusHoldEveryItem) {
    Start();
    test::Designer& d = designer;
    ThenChoose({"File"});
    Then("see the File menu", [&] {
        EXPECT_THAT(d.DropDownItems(),
                    ElementsAre("New Database", "Open Database", "Connect To Database", "Save Database",
                                "Save Database As", "Export Client/Server Data File", "Database Info",
                                "Exit"));
        return true;
    });
    // Connect To Database does nothing yet, and closes the menu.
    Then("choose Connect", [&] { return d.Choose("Connect To Database"); });
    Then("nothing shown", [&] { return d.OpenDropDowns() == 0 && d.Dialogue() == nullptr; });
    ThenChoose({"Resource"});
    Then("see the Resource menu", [&] {
        EXPECT_THAT(d.DropDownItems(), ElementsAre("New Resource", "Edit Resource", "Check for Errors"));
        return true;
    });
    Then("open New Resource", [&] { return d.Choose("New Resource"); });
    Then("see the New Resource menu", [&] {
        if (d.OpenDropDowns() != 2) return false;
        EXPECT_THAT(d.DropDownItems(),
                    ElementsAre("Class", "Image", "Map", "Midi", "NPC", "Object", "Show", "Skill", "Wav"));
        return true;
    });
    Then("click elsewhere", [&] {
        d.ClickAt(400, 400);
        return true;
    });
    Then("menus closed", [&] { return d.OpenDropDowns() == 0; });
    Play();
}

TEST_F(EditorGuiTest, ExitEndsTheProgramWithoutAQuestion) {
    Start();
    ThenChoose({"Resource", "New Resource", "Map"});
    ThenAnswer("Enter a name for the new map resource:", "Ok", "town");
    ThenAnswer("Unable to load resource.  Possible cause: out of memory.", "OK");
    Then("the map exists", [&] { return Database().Find("TOWN") != nullptr; });
    ThenChoose({"File", "Exit"});
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(GetDisplay().Initialised);
    EXPECT_EQ(Database().Count(), 0u);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_FALSE(GetDisplay().FatalPending);
}

}  // namespace
}  // namespace tarn
