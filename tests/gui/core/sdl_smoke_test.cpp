// Opens the real back end under SDL's dummy video driver (set by the test
// environment) and runs frames through it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/core/app_frame.h"
#include "platform/window/sdl_window.h"

namespace tarn {
namespace {

TEST(SdlWindowSmoke, StartsPumpsFramesAndShutsDown) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::SdlWindow window(false);
    Surface* screen = InitDisplay(&window, "Toolkit Smoke", "", 800, 600, 16, true, "", "", false,
                                  false, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(window.IsOpen());
    Timer* timer = CreateTimer(1, [](Timer* t) { t->Tag++; });
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PumpFrame());
    platform::WindowMessage quit{platform::kMessageQuit, 0, 0};
    window.PostMessage(quit);
    RunMainLoop();
    EXPECT_FALSE(GetDisplay().Initialised);
    EXPECT_FALSE(window.IsOpen());
}

TEST(SdlWindowSmoke, WantsFullscreenReadsTheCommandLine) {
    char name[] = "tarnedit", flag[] = "--fullscreen", other[] = "--other";
    char* with[] = {name, flag};
    char* without[] = {name, other};
    EXPECT_TRUE(platform::SdlWindow::WantsFullscreen(2, with));
    EXPECT_FALSE(platform::SdlWindow::WantsFullscreen(2, without));
}

TEST(SdlWindowSmoke, MessageBoxWithoutDisplayFallsBackToStandardError) {
    platform::SdlWindow window(false);
    ::testing::internal::CaptureStderr();
    window.ShowMessageBox("Caption", "Text");
    std::string err = ::testing::internal::GetCapturedStderr();
    // Under the dummy driver no box can be shown.
    EXPECT_NE(err.find("Caption: Text"), std::string::npos);
}

}  // namespace
}  // namespace tarn
