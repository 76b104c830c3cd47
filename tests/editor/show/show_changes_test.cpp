// A show changed on the timeline is a change of the database the moment it is
// made: a close of the window asks first, even in the middle of a stroke.
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "gui/controls/panel.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "show_editor_fixture.h"

namespace tarn {
namespace {

using test::Describe;
using test::ShowEditorTest;

constexpr const char* kAskSave = "The game database has unsaved changes.  Save them first?";

TEST_F(ShowEditorTest, AWindowCloseDuringADragAsksAboutTheMovedAction) {
    Start();
    CastMember logo;
    logo.Name = "LOGO";
    logo.CastKind = 1;
    logo.Actions = {{0, 1000, 500}};
    AddShow().Cast.push_back(logo);
    Database().MarkSaved();
    ThenOpenShow();
    Then("press on the bar and move it, the button still held", [this] {
        if (designer.Dialogue() != nullptr || Editor() == nullptr) return false;
        const Panel* panel = Editor()->TimelinePanel();
        const int x = panel->AbsoluteX() + 105 + 12, y = panel->AbsoluteY() + 30;
        window.MoveMouse(x, y);
        window.PressButton(0, x, y);
        window.MoveMouse(x + 10, y);
        return true;
    });
    Then("moved, and the window is closed", [this] {
        if (Describe(Show())[1] != "LOGO 1 [0 2000 500]") return false;
        window.RequestQuit();
        return true;
    });
    ThenAnswer(kAskSave, "No");
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(GetDisplay().Initialised);
}

}  // namespace
}  // namespace tarn
