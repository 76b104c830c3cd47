// Handlers that shut the whole toolkit down while routing is still under way
// (the editor's Exit does this from a menu entry).
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/menu.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/message_box.h"
#include "gui/controls/popup_menu.h"
#include "gui/core/timer.h"

namespace tarn {
namespace {

using testing::ControlsTest;

void ShutDown(Control*) {
    ShutdownDisplay();
}
void ShutDownOnDown(Control*, const MouseEvent&) {
    ShutdownDisplay();
}
void ShutDownFromTimer(Timer*) {
    ShutdownDisplay();
}

int gDialogResult = -1;
platform::HeadlessWindow* gWindow = nullptr;
// Time passes while the box is shown: by its first frame the timer is due
// and fires in the nested loop.
void ClockRuns() {
    gWindow->AdvanceClock(100);
}

void AskThenLoseTheToolkit(Control*) {
    CreateTimer(100, &ShutDownFromTimer);
    gDialogResult = ShowMessage("Going away", kMessageOk);
}

class ShutdownInHandlerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 100, 100, 300, 200);
        button = CreateButton(form, 20, 40, 80, 25);
    }
    Form* form = nullptr;
    Button* button = nullptr;
};

TEST_F(ShutdownInHandlerTest, FromAClickHandler) {
    button->ClickHandler = &ShutDown;
    ClickOn(button);
    EXPECT_FALSE(GetDisplay().Initialised);
    EXPECT_EQ(GetScreen(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(ShutdownInHandlerTest, FromAMouseDownHandler) {
    button->MouseDownHandler = &ShutDownOnDown;
    ClickOn(button);
    EXPECT_FALSE(GetDisplay().Initialised);
}

TEST_F(ShutdownInHandlerTest, FromAMenuEntry) {
    Menu* main = CreateMenu();
    Menu* file = CreateMenu();
    main->AddItem("File")->Submenu = file;
    file->AddItem("Exit")->Handler = &ShutDown;
    MenuBar* bar = CreateMenuBar(screen, main);
    ASSERT_NE(bar, nullptr);
    Click(3, 5);
    Click(10, bar->Height + 5);
    EXPECT_FALSE(GetDisplay().Initialised);
}

TEST_F(ShutdownInHandlerTest, WhileADialogIsOpen) {
    gDialogResult = -1;
    gWindow = &window;
    SetPostFrameHandler(&ClockRuns);
    button->ClickHandler = &AskThenLoseTheToolkit;
    window.Click(CentreX(button), CentreY(button));
    PumpFrame();  // the click opens the box; nobody answers it
    // The box's loop runs until the timer shuts the toolkit down.
    EXPECT_EQ(gDialogResult, kResultNotShown);
    EXPECT_FALSE(GetDisplay().Initialised);
}

}  // namespace
}  // namespace tarn
