// A display on the headless back end, started at one depth and shut down after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/headless_window.h"

namespace tarn::testing {

class DisplayFixture {
public:
    // Starts an 800 x 600 display (or the given size) at depth; ADD_FAILURE on failure.
    bool Start(int depth, int width = 800, int height = 600, const std::string& palBitmap = "",
               const std::string& shadeFile = "", const std::string& alphaFile = "");
    void Stop() { ShutdownDisplay(); }
    ~DisplayFixture() { ShutdownDisplay(); }

    platform::HeadlessWindow Window;
    Surface* Screen = nullptr;
};

// The depths every primitive works in.
inline constexpr int kAllDepths[] = {8, 15, 16, 24, 32};

}  // namespace tarn::testing
