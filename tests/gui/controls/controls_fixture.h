// A display with the standard control tree on the headless back end, and
// helpers that act as a person at the keyboard and mouse would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gui/controls/control.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/headless_window.h"

namespace tarn::testing {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Colour depth of the display the test runs on.
    virtual int Depth() const { return 32; }
    void TearDown() override;

    // Dispatches the queued input and draws one frame.
    void Pump(int frames = 1);
    void Click(int x, int y);
    void Press(int x, int y, int button = 0);
    void Release(int x, int y, int button = 0);
    void MoveTo(int x, int y);
    void Type(const std::string& text);
    void Key(uint32_t virtualKey);
    // A key pressed while Shift (16) or Ctrl (17) is held.
    void KeyWith(uint32_t modifier, uint32_t virtualKey);
    void Advance(uint32_t milliseconds);

    // A pixel of the last presented frame as 0x00RRGGBB.
    uint32_t Rgb(int x, int y) const { return window.PresentedRgb(x, y); }
    // Screen-space centre of a control.
    static int CentreX(const Control* c) { return c->AbsoluteX() + c->Width / 2; }
    static int CentreY(const Control* c) { return c->AbsoluteY() + c->Height / 2; }
    void ClickOn(const Control* c) { Click(CentreX(c), CentreY(c)); }

    platform::HeadlessWindow window;
    Control* screen = nullptr;
};

}  // namespace tarn::testing
