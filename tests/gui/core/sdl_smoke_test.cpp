// Opens the real back end under SDL's dummy video driver (set by the test
// environment) and runs frames through it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "gui/core/app_frame.h"
#include "platform/window/double_click.h"
#include "platform/window/sdl_window.h"

namespace tarn {
namespace {

TEST(SdlWindowSmoke, StartsPumpsFramesAndShutsDownInEveryDepth) {
    // The last argument 0 leaves a driver already chosen by the environment in place.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (int depth : {8, 15, 16, 24, 32}) {
        // Each depth gets its own window, since the main loop closes it at the end of the round.
        platform::SdlWindow window(false);
        Surface* screen =
            InitDisplay(&window, DisplayOptions{.Title = "Toolkit Smoke", .BitDepth = depth});
        ASSERT_NE(screen, nullptr) << depth;
        EXPECT_TRUE(window.IsOpen());
        Timer* timer = CreateTimer(1, [](Timer* t) { t->Tag++; });
        ASSERT_NE(timer, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(PumpFrame()) << depth;
        platform::WindowMessage quit{platform::kMessageQuit, 0, 0};
        // Queued before the loop starts: RunMainLoop runs until it meets a quit message, so
        // without this the test would not return.
        window.PostMessage(quit);
        RunMainLoop();
        // No shutdown call is made here; leaving the main loop is what ends the display and closes
        // the window.
        EXPECT_FALSE(GetDisplay().Initialised);
        EXPECT_FALSE(window.IsOpen());
    }
}

TEST(SdlWindowSmoke, WantsFullscreenReadsTheCommandLine) {
    // Writable arrays, because argv entries are plain char pointers and string literals could not
    // be used for them.
    char name[] = "tarnedit", flag[] = "--fullscreen", other[] = "--other";
    char* with[] = {name, flag};
    char* without[] = {name, other};
    EXPECT_TRUE(platform::SdlWindow::WantsFullscreen(2, with));
    EXPECT_FALSE(platform::SdlWindow::WantsFullscreen(2, without));
}

TEST(SdlWindowSmoke, MessageBoxWithoutDisplayFallsBackToStandardError) {
    platform::SdlWindow window(false);
    ::testing::internal::CaptureStderr();
    // The window was never opened, so the call has to work without one. It must stay between
    // starting and reading the capture for the text to be seen.
    window.ShowMessageBox("Caption", "Text");
    std::string err = ::testing::internal::GetCapturedStderr();
    // Under the dummy driver no box can be shown.
    EXPECT_NE(err.find("Caption: Text"), std::string::npos);
}

// Pushes SDL events and reads back the window messages they become.
class SdlTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_TRUE(window.Open("Translation", 800, 600));
        platform::WindowMessage m;
        // Discards whatever opening the window queued, so each test starts from an empty queue and
        // can compare exact counts.
        while (window.PeekMessage(m)) {
        }
    }
    // Empties the queue in order, translating the pushed SDL events on the way. Cursor messages
    // are left out because they would upset the exact counts and positions that the tests compare.
    std::vector<platform::WindowMessage> Drain() {
        std::vector<platform::WindowMessage> out;
        platform::WindowMessage m;
        while (window.PeekMessage(m))
            if (m.Message != platform::kMessageSetCursor) out.push_back(m);
        return out;
    }
    // SDL_PushEvent copies the event, so the local may go out of scope. Pushed events do not
    // change SDL's own keyboard state, which is why the modifiers have to travel in the event
    // itself.
    void Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // clicks is SDL's own count of the presses. Some tests give it a value that disagrees with the
    // positions to show which of the two decides.
    void Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = clicks;
        SDL_PushEvent(&e);
    }
    platform::SdlWindow window{false};
};

TEST_F(SdlTranslation, ModifiersAreThoseOfTheKeyEventBeingHandled) {
    // A quick Ctrl+Y: all four events are pumped before the first is handled.
    Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDLK_y, KMOD_LCTRL);
    Key(SDL_KEYUP, SDLK_y, KMOD_LCTRL);
    Key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
    platform::WindowMessage m;
    // Without this flag the test would pass even if the Y message never came, as the check in the
    // loop would not run.
    bool sawY = false;
    while (window.PeekMessage(m)) {
        if (m.Message == platform::kMessageKeyDown && m.Param1 == 'Y') {
            sawY = true;
            // The release of Ctrl is already waiting behind this message, yet the answer must
            // describe the moment of the key just returned.
            EXPECT_TRUE(window.IsKeyDown(platform::kKeyCtrl));
        }
    }
    EXPECT_TRUE(sawY);
    EXPECT_FALSE(window.IsKeyDown(platform::kKeyCtrl));
}

TEST_F(SdlTranslation, EachKeyMessageCarriesTheModifiersOfItsOwnEvent) {
    // Read only once every event is translated: the messages still say what
    // was held at each.
    Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LSHIFT | KMOD_LALT);
    Key(SDL_KEYDOWN, SDLK_z, KMOD_LSHIFT | KMOD_LALT);
    Key(SDL_KEYUP, SDLK_LALT, KMOD_LSHIFT);
    Key(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
    Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDLK_x, KMOD_NONE);
    const auto m = Drain();
    using namespace platform;
    // Pairs of message and Param2. Pressing Shift already reports Shift, and releasing it no
    // longer does. The seven key events give eight messages because Ctrl+C adds a character; the
    // plain x adds none, as typed letters arrive through text input.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kMessageKeyDown, kButtonStateShift},
        {kMessageKeyDown, kButtonStateShift | kButtonStateAlt},
        {kMessageKeyDown, kButtonStateShift | kButtonStateAlt},
        {kMessageKeyUp, kButtonStateShift},
        {kMessageKeyUp, 0},
        {kMessageKeyDown, kButtonStateCtrl},
        {kMessageChar, kButtonStateCtrl},  // Ctrl+C's character 3
        {kMessageKeyDown, 0}};
    // Must stop the test on a mismatch, because the loop indexes both lists by the same counter.
    ASSERT_EQ(m.size(), expected.size());
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].Message, expected[i].first) << i;
        EXPECT_EQ(static_cast<uint32_t>(m[i].Param2), expected[i].second) << i;
    }
}

TEST_F(SdlTranslation, KeysBecomeVirtualKeysAndCharacters) {
    Key(SDL_KEYDOWN, SDLK_a);
    Key(SDL_KEYUP, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL);
    Key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);  // typed text comes without Ctrl held
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two characters in three bytes of UTF-8: h, then one outside ASCII. Only h is expected as a
    // character message.
    std::snprintf(text.text.text, sizeof text.text.text, "h\xC3\xA9");
    SDL_PushEvent(&text);
    auto m = Drain();
    using namespace platform;
    // Enter gives both a key and a character, 13, while Left gives a key alone. Ctrl+C gives the
    // control code 3, from C being the third letter.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kMessageKeyDown, 'A'}, {kMessageKeyUp, 'A'},        {kMessageKeyDown, kKeyEnter},
        {kMessageChar, 13},     {kMessageKeyDown, kKeyLeft}, {kMessageKeyDown, 'C'},
        {kMessageChar, 3},      {kMessageKeyUp, kKeyCtrl},   {kMessageChar, 'h'}};
    ASSERT_EQ(m.size(), expected.size());
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].Message, expected[i].first) << i;
        EXPECT_EQ(m[i].Param1, expected[i].second) << i;
    }
}

TEST_F(SdlTranslation, MouseButtonsDoubleClicksAndButtonState) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 2);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20, 2);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 900, -5);
    auto m = Drain();
    using namespace platform;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].Message, kMessageLeftDown);
    // Param1 holds the buttons as they are after the event, so the left bit is set on the press
    // and gone on the release.
    EXPECT_EQ(m[0].Param1 & kButtonStateLeft, kButtonStateLeft);
    EXPECT_EQ(PointX(m[0].Param2), 10);
    EXPECT_EQ(PointY(m[0].Param2), 20);
    EXPECT_EQ(m[1].Message, kMessageLeftUp);
    EXPECT_EQ(m[1].Param1 & kButtonStateLeft, 0u);
    // The double click takes the place of the second press message; it is not sent in addition to
    // it. Its release is an ordinary one.
    EXPECT_EQ(m[2].Message, kMessageLeftDoubleClick);
    EXPECT_EQ(m[3].Message, kMessageLeftUp);
    EXPECT_EQ(m[4].Message, kMessageRightDown);
    EXPECT_EQ(PointX(m[4].Param2), 799);  // kept inside the frame
    EXPECT_EQ(PointY(m[4].Param2), 0);
}

TEST_F(SdlTranslation, PressesApartAreTwoPressesWhateverSdlCounts) {
    // Within the double-click time but 20 pixels below: a second press (as
    // from "Resource" down to "New Resource"), though SDL counts two clicks.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 40);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60, 2);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 60, 2);
    // Within 4 pixels: a double click, even where SDL counted only one.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 104, 56);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 104, 56);
    auto m = Drain();
    using namespace platform;
    // The second press is too far from the first and so begins a new pair. The third, at 104,56,
    // is measured from 100,60: 4 pixels on each axis, which still counts.
    const std::vector<uint32_t> expected = {kMessageLeftDown,        kMessageLeftUp,
                                            kMessageLeftDown,        kMessageLeftUp,
                                            kMessageLeftDoubleClick, kMessageLeftUp};
    ASSERT_EQ(m.size(), expected.size());
    for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i].Message, expected[i]) << i;
}

TEST(DoubleClickRule, TheSecondLeftPressNearAndSoonIsADoubleClick) {
    // Time is counted from the first press, made at 1000, while X and Y are absolute, with that
    // press at 10,10.
    struct Case {
        const char* What;
        uint32_t Time;
        int X;
        int Y;
        bool Double;
    };
    // Both limits are inclusive: 500 and 4 pixels pass, 501 and 5 do not. Distance is taken per
    // axis, since 14,6 is 4 away on both axes and more than 5 in a straight line.
    const Case cases[] = {
        {"same place at once", 0, 10, 10, true},
        {"4 pixels right and up, at the time limit", 500, 14, 6, true},
        {"5 pixels right", 100, 15, 10, false},
        {"5 pixels down", 100, 10, 15, false},
        {"20 pixels down", 100, 10, 30, false},
        {"same place after the time", 501, 10, 10, false},
    };
    for (const Case& c : cases) {
        platform::DoubleClickRule rule(500);
        EXPECT_FALSE(rule.LeftPress(1000, 10, 10)) << c.What;
        EXPECT_EQ(rule.LeftPress(1000 + c.Time, c.X, c.Y), c.Double) << c.What;
    }
    platform::DoubleClickRule rule(500);
    // A press at time 0 and position 0,0 must not be mistaken for the second of a pair when
    // nothing came before it.
    EXPECT_FALSE(rule.LeftPress(0, 0, 0));
    EXPECT_TRUE(rule.LeftPress(10, 0, 0));
    EXPECT_FALSE(rule.LeftPress(20, 0, 0));  // a third press starts a new pair
    EXPECT_TRUE(rule.LeftPress(30, 0, 0));
    rule.OtherPress();  // a right press between two left ones
    EXPECT_FALSE(rule.LeftPress(40, 0, 0));
    // A second press far away starts the next pair itself.
    EXPECT_FALSE(rule.LeftPress(50, 100, 100));
    // Measured from the press at time 50, only 1 pixel away on each axis.
    EXPECT_TRUE(rule.LeftPress(60, 101, 99));
}

TEST_F(SdlTranslation, FocusQuitAndTimers) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    auto m = Drain();
    using namespace platform;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Message, kMessageActivateApp);
    // Param1 tells the two activation messages apart: 0 for focus lost, 1 for focus gained.
    EXPECT_EQ(m[0].Param1, 0u);
    EXPECT_EQ(m[1].Param1, 1u);
    EXPECT_EQ(m[2].Message, kMessageQuit);
    ASSERT_TRUE(window.StartTimer(7, 1));
    SDL_Delay(5);
    m = Drain();
    // Only asks for at least one message, since a 1 ms timer may come due more than once in the
    // delay.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].Message, kMessageTimer);
    EXPECT_EQ(m[0].Param1, 7u);
    window.StopTimer(7);
    SDL_Delay(5);
    // The second delay gives a timer that was still running time to fire again, so an empty queue
    // shows it has stopped.
    EXPECT_TRUE(Drain().empty());
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&reset);
    // The reset is noticed only when the event is taken from SDL's queue, so this must come before
    // asking SurfacesLost. The messages themselves are not needed.
    Drain();
    EXPECT_TRUE(window.SurfacesLost());
    EXPECT_TRUE(window.RestoreSurfaces());
    EXPECT_FALSE(window.SurfacesLost());
}

// An idle wait sleeps until the next due timer or an event, not longer and
// not for nothing. The window counts whole milliseconds, so a wait may end
// up to one millisecond before its nominal time; the upper bounds are wide:
// they tell a wait from none.
TEST_F(SdlTranslation, AnIdleWaitEndsAtTheNextTimerOrAnEvent) {
    using platform::WaitResult;
    using Clock = std::chrono::steady_clock;
    auto msSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto start = Clock::now();
    EXPECT_EQ(window.WaitMessage(60), WaitResult::TimedOut);
    EXPECT_GE(msSince(start), 59.0);
    ASSERT_TRUE(window.StartTimer(7, 80));
    start = Clock::now();
    // The timer cuts the long wait short at about 80 ms. The 4000 ms bound below is well under the
    // full 5000, so a plain timeout cannot pass for it.
    EXPECT_EQ(window.WaitMessage(5000), WaitResult::Ready);
    const double waited = msSince(start);
    EXPECT_GE(waited, 79.0);
    EXPECT_LT(waited, 4000.0);
    // Waiting only reports that something is ready; the timer message is still in the queue to be
    // read.
    auto m = Drain();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].Message, platform::kMessageTimer);
    // A timer left running could come due during the next wait and end it with Ready.
    window.StopTimer(7);
    // A key the program has no name for gives no message and no reason to wake.
    Key(SDL_KEYDOWN, SDLK_VOLUMEUP);
    start = Clock::now();
    // The pushed event may interrupt the underlying sleep, but the wait has to carry on for the
    // rest of its 60 ms.
    EXPECT_EQ(window.WaitMessage(60), WaitResult::TimedOut);
    EXPECT_GE(msSince(start), 59.0);
    Key(SDL_KEYDOWN, SDLK_a);
    start = Clock::now();
    // The key is queued before the wait begins, so the wait has to find it instead of sleeping
    // until something new arrives.
    EXPECT_EQ(window.WaitMessage(5000), WaitResult::Ready);
    EXPECT_LT(msSince(start), 4000.0);
    m = Drain();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].Message, platform::kMessageKeyDown);
}

}  // namespace
}  // namespace tarn
