// The editor on the real SDL back end (SDL's dummy video driver in tests):
// start-up with the opening animation, then File > Exit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer.h"
#include "editor/shell/editor_app.h"
#include "editor_test_support.h"
#include "gui/controls/control_state.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"
#include "platform/window/sdl_window.h"
#include "scripted_window.h"

namespace tarn {
namespace {

TEST(EditorOnSdl, StartsWithTheOpeningAnimationAndExits) {
    // ctest sets the dummy drivers; a direct run must not open a real window either.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::WorkingDirectory dir;
    test::ScriptedWindow<platform::SdlWindow> window(false);
    test::Designer designer(window);
    bool sawEndOfAnimation = false;
    EditorApplication* editor = nullptr;
    EditorRunOptions options;
    options.Started = [&](EditorApplication& started) { editor = &started; };
    window.Then("the animation has ended", [&] {
        if (editor == nullptr || editor->Bar() == nullptr) return false;
        sawEndOfAnimation = GetScreen()->Tag == 31 && editor->Bar()->Y == -1 && window.IsOpen();
        return true;
    });
    window.Then("open File", [&] { return designer.OpenMenu("File"); });
    window.Then("choose Exit", [&] { return designer.Choose("Exit"); });
    EXPECT_EQ(RunEditor(window, EditorSettings{}, options), 0);
    EXPECT_TRUE(sawEndOfAnimation);
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(GetDisplay().Initialised);
}

}  // namespace
}  // namespace tarn
