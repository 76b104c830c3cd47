// The editor on the real SDL back end (SDL's dummy video driver in tests):
// start-up with the opening animation, then File > Exit.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "designer.h"
#include "editor/app/editor_app.h"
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
    // Both variables are set before the window and the editor exist, replacing any value already
    // there, because SDL picks its drivers from them when its subsystems start.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::WorkingDirectory dir;
    test::ScriptedWindow<platform::SdlWindow> window(false);
    test::Designer designer(window);
    bool sawEndOfAnimation = false;
    // Stays null until the Started callback runs inside RunEditor. The first step holds the
    // variable by reference, so it sees the pointer as soon as it is set.
    EditorApplication* editor = nullptr;
    EditorRunOptions options;
    options.Started = [&](EditorApplication& started) { editor = &started; };
    // Waits for the menu bar to exist, then samples the state a single time and passes whatever it
    // found. A wrong state therefore fails the expectation after the run instead of leaving the
    // step waiting.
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

TEST(EditorOnSdl, AQuitSignalDuringADialogueAsksAboutTheChangesThenEnds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::WorkingDirectory dir;
    test::ScriptedWindow<platform::SdlWindow> window(false);
    test::Designer designer(window);
    const char* ask = "The game database has unsaved changes.  Save them first?";
    window.Then("open Resource", [&] { return designer.OpenMenu("Resource"); });
    window.Then("choose New Resource", [&] { return designer.Choose("New Resource"); });
    window.Then("choose Skill", [&] { return designer.Choose("Skill"); });
    window.Then("name it", [&] {
        return designer.Answer("Enter a name for the new skill resource:", "Ok", "fireball");
    });
    window.Then("no editor without a skill image", [&] {
        return designer.Answer(
            "The resource \"FIREBALL\" cannot be editted until a valid skill image is selected "
            "in the options resource!",
            "OK");
    });
    window.Then("open File", [&] { return designer.OpenMenu("File"); });
    window.Then("choose Save Database As", [&] { return designer.Choose("Save Database As"); });
    window.Then("the logout's signal while the input box is open", [&] {
        // Returning false makes the step wait, so the signal arrives while the filename box is
        // still open and unanswered.
        if (designer.DialogueText() != "Please enter a filename:") return false;
        // SDL turns the signal into its quit event, as a desktop logout sends it.
        struct sigaction current {};
        // With a null new action, sigaction just reads the installed handler. Under the default
        // handler SIGTERM would end the whole test process, so the step stops before the raise in
        // that case.
        sigaction(SIGTERM, nullptr, &current);
        EXPECT_NE(current.sa_handler, SIG_DFL) << "SDL handles SIGTERM";
        if (current.sa_handler == SIG_DFL) return false;
        raise(SIGTERM);
        return true;
    });
    // "No" gives up the new skill and lets the editor end normally with 0. The filename box gets
    // no answer of its own in this script.
    window.Then("asked", [&] { return designer.Answer(ask, "No"); });
    EXPECT_EQ(RunEditor(window, EditorSettings{}), 0);
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(window.IsOpen());
}

}  // namespace
}  // namespace tarn
