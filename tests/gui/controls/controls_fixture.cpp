/*
 * Starts a fresh display on a headless window for each test and turns simulated input into
 * finished frames. The helpers put events into the window and then call Pump, so a test can check
 * controls and pixels as soon as a helper returns.
 */
#include "controls_fixture.h"

#include "gui/controls/control_state.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"

namespace tarn::testing {

void ControlsTest::SetUp() {
    InstallStandardControls();
    InitDisplay(&window, DisplayOptions{.Title = "Controls Test", .BitDepth = Depth()});
    screen = GetScreen();
    // A fatal failure here keeps the test body from running without a screen.
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(GetDisplay().Initialised);
}

void ControlsTest::TearDown() {
    ShutdownDisplay();
}

void ControlsTest::Pump(int frames) {
    for (int i = 0; i < frames; ++i) PumpFrame();
}

void ControlsTest::Click(int x, int y) {
    window.Click(x, y);
    Pump();
}

void ControlsTest::Press(int x, int y, int button) {
    window.MoveMouse(x, y);
    window.PressButton(button, x, y);
    Pump();
}

void ControlsTest::Release(int x, int y, int button) {
    window.ReleaseButton(button, x, y);
    Pump();
}

void ControlsTest::MoveTo(int x, int y) {
    window.MoveMouse(x, y);
    Pump();
}

void ControlsTest::Type(const std::string& text) {
    window.TypeText(text);
    Pump();
}

void ControlsTest::Key(uint32_t virtualKey) {
    window.PressKey(virtualKey);
    window.ReleaseKey(virtualKey);
    Pump();
}

void ControlsTest::KeyWith(uint32_t modifier, uint32_t virtualKey) {
    window.PressKey(modifier);
    window.PressKey(virtualKey);
    // The key is dispatched while the modifier is still down; both are released only after this
    // frame.
    Pump();
    window.ReleaseKey(virtualKey);
    window.ReleaseKey(modifier);
    Pump();
}

void ControlsTest::Advance(uint32_t milliseconds) {
    window.AdvanceClock(milliseconds);
    Pump();
}

}  // namespace tarn::testing
