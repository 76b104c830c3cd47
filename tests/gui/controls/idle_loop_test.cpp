// The idle loop: while nothing changes no frame is drawn and the loop waits;
// input, a due timer, a socket notice and a control changed by the program
// each bring the next frame at once, with the pixels a full redraw gives.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "controls_fixture.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/core/timer.h"
#include "platform/window/socket_notice.h"

namespace tarn {
namespace {

using testing::ControlsTest;

Label* gTicked = nullptr;

void TickOnce(Timer* timer) {
    if (gTicked != nullptr) gTicked->SetText("tick");
    DestroyTimer(timer);
}

class IdleLoopTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 100, 100, 300, 200);
        field = CreateEditField(form, 20, 40, 150, 24);
        label = CreateLabel(form, 20, 100, 200, 24);
        ASSERT_NE(label, nullptr);
        label->SetText("still");
        gTicked = label;
        ClickOn(field);
    }
    void TearDown() override {
        gTicked = nullptr;
        ControlsTest::TearDown();
    }
    // Every pixel of the frame on show.
    std::vector<uint8_t> Shown() const {
        const platform::FrameView& f = window.LastFrame();
        std::vector<uint8_t> pixels;
        const int rowBytes = f.Width * ((f.BitDepth + 7) / 8);
        for (int y = 0; y < f.Height; ++y) {
            const uint8_t* row = f.Pixels + static_cast<ptrdiff_t>(y) * f.Pitch;
            pixels.insert(pixels.end(), row, row + rowBytes);
        }
        return pixels;
    }
    // What a redraw of the whole tree shows now.
    std::vector<uint8_t> Redrawn() {
        screen->Invalidate();
        RequestFrame();
        Pump();
        return Shown();
    }
    Form* form = nullptr;
    EditField* field = nullptr;
    Label* label = nullptr;
};

TEST_F(IdleLoopTest, NothingChangedDrawsNothingAndAKeyIsOnTheNextFrame) {
    const int frames = window.PresentCount();
    const uint32_t clock = window.TickCount();
    // No input can come any more: the pass draws nothing and the wait ends.
    EXPECT_FALSE(PumpFrame());
    EXPECT_TRUE(NothingCanAnswer());
    EXPECT_EQ(window.PresentCount(), frames);
    EXPECT_EQ(window.TickCount(), clock);

    window.TypeText("k");
    EXPECT_TRUE(PumpFrame());
    EXPECT_FALSE(NothingCanAnswer());
    EXPECT_EQ(field->Text, "k");
    EXPECT_EQ(window.PresentCount(), frames + 1);
    const std::vector<uint8_t> woken = Shown();
    EXPECT_EQ(woken, Redrawn());
}

TEST_F(IdleLoopTest, ATimerFallingDueWakesTheLoop) {
    ASSERT_NE(CreateTimer(250, &TickOnce), nullptr);
    const int frames = window.PresentCount();
    // Not due yet: nothing to draw.
    window.AdvanceClock(249);
    EXPECT_FALSE(PumpFrame());
    EXPECT_EQ(label->Text, "still");
    EXPECT_EQ(window.PresentCount(), frames);
    window.AdvanceClock(1);
    EXPECT_TRUE(PumpFrame());
    EXPECT_EQ(label->Text, "tick");
    EXPECT_EQ(window.PresentCount(), frames + 1);
    const std::vector<uint8_t> woken = Shown();
    EXPECT_EQ(woken, Redrawn());
}

TEST_F(IdleLoopTest, AControlChangedByTheProgramIsDrawnWithoutWaiting) {
    const int frames = window.PresentCount();
    label->SetText("changed");
    // No message: the changed control alone brings the frame, and the pass
    // does not wait (a wait here could never end).
    EXPECT_TRUE(PumpFrame());
    EXPECT_FALSE(NothingCanAnswer());
    EXPECT_EQ(window.PresentCount(), frames + 1);
    const std::vector<uint8_t> woken = Shown();
    EXPECT_EQ(woken, Redrawn());
    EXPECT_EQ(label->Text, "changed");
}

std::vector<platform::WindowMessage> gHooked;

TEST_F(IdleLoopTest, ASocketNoticeWakesTheLoop) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    gHooked.clear();
    SetMessageHook(
        [](platform::PlatformWindow*, uint32_t message, uint32_t param1, int32_t param2) {
            if (message == platform::kMessageUser + 1)
                gHooked.push_back(platform::WindowMessage{message, param1, param2});
        });
    ASSERT_TRUE(
        window.SelectSocket(ends[0], platform::kMessageUser + 1, platform::kSocketEventRead));
    const int frames = window.PresentCount();
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_TRUE(PumpFrame());
    ASSERT_EQ(gHooked.size(), 1u);
    EXPECT_EQ(gHooked[0].Param1, static_cast<uint32_t>(ends[0]));
    EXPECT_EQ(platform::SocketNoticeEvent(gHooked[0].Param2), platform::kSocketEventRead);
    EXPECT_EQ(window.PresentCount(), frames + 1);
    window.SelectSocket(ends[0], platform::kMessageUser + 1, 0);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
}  // namespace tarn
