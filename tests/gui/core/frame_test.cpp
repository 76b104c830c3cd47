/*
 * Drives the display's frame loop on a headless window and checks timers, fading, the pointer,
 * hooks, quitting, failures and input routing. A test queues input or advances the virtual clock,
 * calls PumpFrame or RunMainLoop to have it handled, and then reads presented pixels, counters or
 * a log. The display, its hooks and the installed control tree and sound system are global, so
 * tests reset the counters they read and take out the seams they installed. A control tree and a
 * sound system must be installed before the display starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "display_fixture.h"
#include "gui/core/control_tree.h"
#include "gui/core/sound_hooks.h"
#include "gui/core/timer.h"

namespace tarn {
namespace {

using testing::DisplayFixture;

class FrameAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(FrameAtDepth, StartsDrawsAFrameAndShutsDownTwice) {
    DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(GetParam()));
    const Display& d = GetDisplay();
    EXPECT_TRUE(d.Initialised);
    EXPECT_EQ(d.Format.BitDepth, GetParam());
    ASSERT_NE(d.SystemFont, nullptr);
    EXPECT_EQ(d.SystemFont->Height, 16);
    EXPECT_EQ(d.SystemFont->CharWidth('A'), 8);
    // The pixel read below lies one column right of and three rows below this tip. Only the top
    // four bits of each channel are compared, since a 16-bit display presents white as 0xF8FCF8
    // and not 0xFFFFFF.
    fixture.Window.MoveMouse(100, 100);
    EXPECT_TRUE(PumpFrame());
    EXPECT_GE(fixture.Window.PresentCount(), 1);
    // The pointer's white inside is drawn just below and right of its tip.
    EXPECT_EQ(fixture.Window.PresentedRgb(101, 103) & 0xF0F0F0, 0xF0F0F0u);
    // The fixture's destructor shuts down once more after these two calls, so repeated shut-downs
    // must do no harm.
    ShutdownDisplay();
    ShutdownDisplay();
    EXPECT_FALSE(GetDisplay().Initialised);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, FrameAtDepth, ::testing::ValuesIn(testing::kAllDepths));

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

using platform::kMessageUser;

class Frame : public ::testing::Test {
protected:
    // The expected colours in the tests below, such as 0xF8FCF8 for white, rest on this depth with
    // its 5, 6 and 5 bits per channel.
    void SetUp() override { ASSERT_TRUE(fixture.Start(16)); }
    testing::DisplayFixture fixture;
    platform::HeadlessWindow& window() { return fixture.Window; }
};

// Calls counted per callback: slot 0 for CountFirst, 1 for CountSecond, 2 for ReplaceSelf. The
// counts outlive a test, so a test that reads them clears them first.
int g_fired[8];
void CountFirst(Timer*) {
    ++g_fired[0];
}
void CountSecond(Timer*) {
    ++g_fired[1];
}
Timer* g_replacement = nullptr;
// Destroys the timer whose callback is still running and creates another, so the set of timers
// changes while the pump is firing them. The new timer is kept in g_replacement for the test to
// inspect.
void ReplaceSelf(Timer* timer) {
    ++g_fired[2];
    DestroyTimer(timer);
    g_replacement = CreateTimer(50, CountSecond);
}

TEST_F(Frame, TimersGetIdsFromOneAndFireWithTheVirtualClock) {
    std::fill(std::begin(g_fired), std::end(g_fired), 0);
    Timer* a = CreateTimer(100, CountFirst);
    Timer* b = CreateTimer(250, CountSecond);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->TypeId(), 19);
    EXPECT_EQ(a->Id, 1u);
    EXPECT_EQ(b->Id, 2u);
    EXPECT_TRUE(a->Running);
    // One jump of the clock makes several periods due, and a single pump fires them all: 500 / 100
    // = 5 and 500 / 250 = 2.
    window().AdvanceClock(500);
    EXPECT_TRUE(PumpFrame());
    EXPECT_EQ(g_fired[0], 5);
    EXPECT_EQ(g_fired[1], 2);
    // A new period keeps the id.
    EXPECT_TRUE(a->SetInterval(10));
    EXPECT_EQ(a->Id, 1u);
    // Three more periods of 10 bring the count from 5 to 8.
    window().AdvanceClock(30);
    PumpFrame();
    EXPECT_EQ(g_fired[0], 8);
    DestroyTimer(a);
    // Destroying the timer must also stop the window's own timer with that id.
    EXPECT_FALSE(window().TimerRunning(1));
    DestroyTimer(a);  // no longer in the list: ignored
    // Were the timer still running, this would add 100 calls to the count.
    window().AdvanceClock(1000);
    PumpFrame();
    EXPECT_EQ(g_fired[0], 8);
    // After shut-down and a new start ids begin at 1 again.
    fixture.Stop();
    ASSERT_TRUE(fixture.Start(16));
    EXPECT_EQ(CreateTimer(5, CountFirst)->Id, 1u);
}

TEST_F(Frame, TimerCallbackMayDestroyItselfAndCreateAnother) {
    std::fill(std::begin(g_fired), std::end(g_fired), 0);
    ASSERT_NE(CreateTimer(100, ReplaceSelf), nullptr);
    window().AdvanceClock(100);
    EXPECT_TRUE(PumpFrame());
    EXPECT_EQ(g_fired[2], 1);
    ASSERT_NE(g_replacement, nullptr);
    // The id 1 of the destroyed timer is not handed out again while the display runs.
    EXPECT_EQ(g_replacement->Id, 2u);
    // The replacement has a period of 50, so it fires twice here, while ReplaceSelf must not run
    // again.
    window().AdvanceClock(100);
    EXPECT_TRUE(PumpFrame());
    EXPECT_EQ(g_fired[2], 1);
    EXPECT_EQ(g_fired[1], 2);
}

TEST_F(Frame, NothingIsDrawnWhileInactiveAndActivationReleasesTheConfinement) {
    platform::PointerRect rect{0, 0, 100, 100};
    window().ConfinePointer(&rect);
    int before = window().PresentCount();
    window().SetActive(false);
    // The pump still succeeds while inactive, so a caller must not take the undrawn frame for a
    // failure.
    EXPECT_TRUE(PumpFrame());
    EXPECT_FALSE(GetDisplay().Active);
    EXPECT_EQ(window().PresentCount(), before);
    // The confinement is already gone after the pump that handled the deactivation, before the
    // window becomes active again.
    EXPECT_FALSE(window().Confinement().has_value());
    EXPECT_TRUE(SetFadeLevel(3));  // does nothing while inactive
    EXPECT_EQ(GetDisplay().FadeLevel, 15);
    window().SetActive(true);
    EXPECT_TRUE(PumpFrame());
    // Exactly one frame is presented for the one pump after activation.
    EXPECT_EQ(window().PresentCount(), before + 1);
}

TEST_F(Frame, FadeShadesTheWholeFrameInRgbDepths) {
    Surface* back = GetDisplay().BackBuffer.get();
    // A pointer over the sampled pixel would spoil the colour.
    HideCursor();
    back->FillRect(0, 0, 800, 600, ConvertColour(0x00FFFFFF));
    ASSERT_TRUE(SetFadeLevel(8));
    // Each channel is presented with zeros in its low bits: 15 << 3 = 0x78 for red and blue, 31 <<
    // 2 = 0x7C for green, together 0x787C78.
    ASSERT_TRUE(PumpFrame());
    // Level 8 shades with intensity 64: 31 * 64 / 127 = 15 (5-bit), 63 * 64 / 127 = 31 (6-bit).
    EXPECT_EQ(window().PresentedRgb(400, 300), (15u << 19) | (31u << 10) | (15u << 3));
    // 15 is the highest level, so 16 is refused.
    EXPECT_FALSE(SetFadeLevel(16));
}

TEST_F(Frame, PointerIsDrawnAtTheHotSpotUnlessHidden) {
    Surface* back = GetDisplay().BackBuffer.get();
    // Red is 0x000000FF here because ConvertColour takes 0x00BBGGRR, while PresentedRgb gives
    // 0x00RRGGBB. That is why the background reads as 0xF80000 below.
    back->FillRect(0, 0, 800, 600, ConvertColour(0x000000FF));
    window().MoveMouse(50, 60);
    ASSERT_TRUE(PumpFrame());
    EXPECT_EQ(window().PresentedRgb(50, 60) >> 16, 7u << 3);  // dark grey outline: 31 * 32 / 127
    EXPECT_EQ(window().PresentedRgb(51, 63), 0xF8FCF8u);      // white inside
    EXPECT_EQ(window().PresentedRgb(60, 60), 0xF80000u);      // the outside is transparent
    EXPECT_EQ(GetDisplay().PointerX, 50);
    // Painted again so that no pointer pixel from the frame before can affect the next check.
    back->FillRect(0, 0, 800, 600, ConvertColour(0x000000FF));
    HideCursor();
    ASSERT_TRUE(PumpFrame());
    EXPECT_EQ(window().PresentedRgb(51, 63), 0xF80000u);
    ShowCursor();
    SetPointerImage(GetDisplay().DefaultPointer, 5, 0);
    back->FillRect(0, 0, 800, 600, ConvertColour(0x000000FF));
    ASSERT_TRUE(PumpFrame());
    EXPECT_EQ(window().PresentedRgb(56, 63), 0xF8FCF8u);
}

int g_hookCalls = 0;
uint32_t g_hookMessage = 0;
// Keeps the number of calls and the last message only, which is enough to tell a hooked message
// from one answered without the hook.
void RecordHook(platform::PlatformWindow*, uint32_t message, uint32_t, int32_t) {
    ++g_hookCalls;
    g_hookMessage = message;
}
int g_postFrames = 0;
void CountPostFrame() {
    ++g_postFrames;
}

TEST_F(Frame, MessageHookAndPostFrameHandlerSeeEveryPass) {
    g_hookCalls = 0;
    g_postFrames = 0;
    SetMessageHook(RecordHook);
    SetPostFrameHandler(CountPostFrame);
    window().PostMessage({kMessageUser + 1, 7, 9});
    ASSERT_TRUE(PumpFrame());
    // One posted message gives one hook call, and one pump gives one call of the post-frame
    // handler.
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(g_hookMessage, kMessageUser + 1);
    EXPECT_EQ(g_postFrames, 1);
    window().PostMessage({platform::kMessageSetCursor, 0, 0});  // answered at once, no hook
    ASSERT_TRUE(PumpFrame());
    EXPECT_EQ(g_hookCalls, 1);
}

TEST_F(Frame, QuitInAModalPumpIsKeptForTheMainLoop) {
    window().RequestQuit();
    // Queued behind the quit to show that the pump stops there and leaves later messages alone.
    window().TypeChar('x');
    // The pump says so, so that the wait around it ends, and keeps the
    // messages behind the quit for the main loop.
    EXPECT_FALSE(PumpFrame());
    EXPECT_TRUE(GetDisplay().Initialised);
    EXPECT_TRUE(ClosePending());
    // The one message left is the typed character.
    EXPECT_EQ(window().PendingMessages(), 1u);
    // As long as the close is pending, a further pump also returns false.
    EXPECT_FALSE(PumpFrame());
    // The main loop takes up the pending close. With no close handler set in this test, it shuts
    // the display down.
    RunMainLoop();
    EXPECT_FALSE(GetDisplay().Initialised);
    EXPECT_FALSE(ClosePending());
    // An ordinary close shows no message, unlike a fatal exit.
    EXPECT_TRUE(window().MessageBoxes().empty());
}

TEST_F(Frame, ACloseRequestRunsTheCloseHandlerAtTheMainLoop) {
    int closes = 0;
    // The first request is only counted and the loop goes on. The shut-down on the second is what
    // lets RunMainLoop return.
    SetCloseRequestHandler([&] {
        // The second request is taken: the program ends.
        if (++closes == 2) ShutdownDisplay();
    });
    window().RequestQuit();
    // Asks again only after the handler has run once, so the two requests reach it one after the
    // other.
    Timer* timer = CreateTimer(5, [&](Timer*) {
        if (closes == 1) window().RequestQuit();
    });
    ASSERT_NE(timer, nullptr);
    // Makes the timer due before the loop is entered, so that it can fire inside it.
    window().AdvanceClock(5);
    RunMainLoop();
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(GetDisplay().Initialised);
}

TEST_F(Frame, FailedFrameEndsWithTheFatalMessageAfterShutDown) {
    window().FailPresents(1000);
    EXPECT_FALSE(PumpFrame());
    // The failed pump leaves this mark for the main loop, and the message box is looked for once
    // RunMainLoop has returned.
    EXPECT_TRUE(GetDisplay().FatalPending);
    RunMainLoop();
    EXPECT_FALSE(GetDisplay().Initialised);
    ASSERT_EQ(window().MessageBoxes().size(), 1u);
    EXPECT_EQ(window().MessageBoxes()[0].Text,
              "There was an error drawing to the screen-- the program will now terminate.");
    EXPECT_EQ(window().MessageBoxes()[0].Caption, "Error");
}

TEST_F(Frame, LostSurfacesAreRestoredAndTheFrameGoesOn) {
    window().SimulateSurfaceLoss();
    EXPECT_TRUE(PumpFrame());
    EXPECT_FALSE(window().SurfacesLost());
    window().SimulateSurfaceLoss();
    // With the restore failing too, the frame cannot go on, and the loss becomes a fatal error.
    window().FailRestore(true);
    EXPECT_FALSE(PumpFrame());
    EXPECT_TRUE(GetDisplay().FatalPending);
}

TEST(FrameWithoutDisplay, EverythingFailsOrIsIgnored) {
    ShutdownDisplay();
    // The mark outlives a shut-down (the editor's exit code reads it), so a
    // test run earlier in this process may have left it set.
    GetDisplay().FatalPending = false;
    EXPECT_FALSE(PumpFrame());
    EXPECT_FALSE(ComposeFrame());
    // With no display the request is dropped, so the mark stays false.
    RequestFatalExit("ignored");
    EXPECT_FALSE(GetDisplay().FatalPending);
    EXPECT_EQ(CreateTimer(10, nullptr), nullptr);
    EXPECT_EQ(CreateSurface(4, 4), nullptr);
    EXPECT_FALSE(SetFadeLevel(3));
    RunMainLoop();  // returns at once
}

// A control tree that records what the frame asks of it.
class RecordingTree : public ControlTree {
public:
    // Lays the screen over the full back buffer as a sub-surface, so what RedrawScreen fills shows
    // up in the presented frame. The screen is a member, so the tree must outlive the display that
    // uses the returned pointer.
    Surface* CreateScreen(Surface& backBuffer) override {
        screen.CreateAsSubSurface(&backBuffer, 0, 0, backBuffer.Width, backBuffer.Height);
        log += "create;";
        return &screen;
    }
    bool RedrawScreen() override {
        log += "redraw;";
        return screen.FillRect(0, 0, screen.Width, screen.Height, ConvertColour(0x0000FF00));
    }
    bool RestoreScreen() override {
        log += "restore;";
        return true;
    }
    void DestroyScreen() override { log += "destroy;"; }
    void FreeMenus() override { log += "menus;"; }
    void Reset() override { log += "reset;"; }
    void KeyDown(const KeyEvent& k) override { log += "down" + std::to_string(k.Key) + ";"; }
    void KeyUp(const KeyEvent& k) override { log += "up" + std::to_string(k.Key) + ";"; }
    void Character(const KeyEvent& c) override { log += "char" + std::to_string(c.Key) + ";"; }
    // Also logs the display's button state at the moment of the event, to show that it is kept in
    // step: b0 before button 0 goes down and b1 while it is held.
    void MouseMove(const MouseEvent& e) override {
        log += "move" + std::to_string(e.X) + "," + std::to_string(e.Y) + "b" +
               std::to_string(GetDisplay().MouseButtons) + ";";
    }
    void MouseDown(const MouseEvent& e) override {
        log += "press" + std::to_string(e.Button) + "@" + std::to_string(e.X) + "," +
               std::to_string(e.Y) + ";";
    }
    void MouseUp(const MouseEvent& e) override {
        log += "release" + std::to_string(e.Button) + ";";
    }
    void DoubleClick(const MouseEvent&) override { log += "double;"; }

    Surface screen;
    // Calls in the order they came, each closed by a semicolon, so one string comparison checks
    // both content and order.
    std::string log;
};

// Logs the life of the sound system in the same way; StartUp reports success.
class RecordingSound : public SoundSystem {
public:
    bool StartUp() override {
        log += "start;";
        return true;
    }
    void StopAll() override { log += "stop;"; }
    void FreeAll() override { log += "free;"; }
    void Release() override { log += "release;"; }
    void Activation(bool active) override { log += active ? "on;" : "off;"; }
    std::string log;
};

TEST(FrameSeams, InputIsRoutedToTheTreeAndTheTreeIsComposed) {
    RecordingTree tree;
    RecordingSound sound;
    // Both go in before Start, since starting the display already calls CreateScreen and StartUp.
    InstallControlTree(&tree);
    InstallSoundSystem(&sound);
    {
        // The inner scope runs the fixture's destructor before the sound log is checked, so a
        // second shut-down that called the sound system again would be noticed.
        testing::DisplayFixture fixture;
        ASSERT_TRUE(fixture.Start(32));
        EXPECT_EQ(fixture.Screen, &tree.screen);
        EXPECT_EQ(tree.screen.Font, GetDisplay().SystemFont);
        platform::HeadlessWindow& w = fixture.Window;
        w.MoveMouse(10, 20);
        w.PressButton(0, 10, 20);
        w.MoveMouse(15, 25);
        w.ReleaseButton(0, 15, 25);
        w.PressButton(1, 3, 4);
        w.DoubleClick(3, 4);
        w.PressKey(platform::kKeyShift);
        w.TypeChar('A');
        w.ReleaseKey(platform::kKeyShift);
        // Going inactive and active within one pump leaves the display active, so the frame is
        // still drawn, and gives the sound log its off and on.
        w.SetActive(false);
        w.SetActive(true);
        // Drops what the start logged, so the comparison covers this pump alone.
        tree.log.clear();
        ASSERT_TRUE(PumpFrame());
        // Input arrives in the order it was queued, and the single redraw follows when all of it
        // has been routed.
        EXPECT_EQ(tree.log,
                  "move10,20b0;press0@10,20;move15,25b1;release0;press1@3,4;double;down16;char65;"
                  "up16;redraw;");
        EXPECT_EQ(w.PresentedRgb(400, 300), 0x00FF00u);
        w.SimulateSurfaceLoss();
        tree.log.clear();
        ASSERT_TRUE(PumpFrame());
        EXPECT_NE(tree.log.find("restore;"), std::string::npos);
        fixture.Stop();
        // Reads from the first "destroy" to the end, so a repeated or misplaced call fails the
        // test. If the entry were absent, find would give npos and substr would throw.
        EXPECT_EQ(tree.log.substr(tree.log.find("destroy")), "destroy;menus;reset;");
    }
    EXPECT_EQ(sound.log, "start;off;on;stop;free;release;");
    // Both objects are locals, so they are taken out before they go; a later display would
    // otherwise call dead objects.
    InstallControlTree(nullptr);
    InstallSoundSystem(nullptr);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

TEST(FrameHelpers, ConfinementKeysAndClock) {
    testing::DisplayFixture fixture;
    ASSERT_TRUE(fixture.Start(16, 200, 100));
    // The arguments are x, y, width and height, so the pointer may move in columns 10 to 39 and
    // rows 20 to 59.
    ConfinePointer(10, 20, 30, 40);
    ASSERT_TRUE(fixture.Window.Confinement().has_value());
    EXPECT_EQ(fixture.Window.Confinement()->Width, 30);
    fixture.Window.MoveMouse(0, 0);  // held inside the rectangle
    int x = 0, y = 0;
    fixture.Window.GetPointerPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    ReleasePointer();
    EXPECT_FALSE(fixture.Window.Confinement().has_value());
    fixture.Window.PressKey(platform::kKeyCtrl);
    EXPECT_TRUE(KeyHeld(platform::kKeyCtrl));
    EXPECT_FALSE(KeyHeld(platform::kKeyShift));
    uint32_t before = TickCount();
    fixture.Window.AdvanceClock(250);
    // The tick count follows the virtual clock, so the difference is exact and does not depend on
    // how fast the test runs.
    EXPECT_EQ(TickCount(), before + 250);
}

}  // namespace
}  // namespace tarn
