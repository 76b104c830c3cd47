// A server that sends faster than the link reads, while the toolkit's loops
// run with the link as their message hook: frames keep coming and input and
// timers keep being answered.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/core/timer.h"
#include "link/database_link.h"
#include "link_harness.h"
#include "loopback_server.h"

namespace tarn::test {
namespace {

using link::LinkState;

link::DatabaseLink* g_link = nullptr;
void LinkHook(platform::PlatformWindow*, uint32_t message, uint32_t param1, int32_t param2) {
    if (g_link != nullptr) g_link->OnWindowMessage(message, param1, param2);
}

int g_frames = 0;
int g_quitAfter = 0;
void CountFrame() {
    if (++g_frames == g_quitAfter) GetDisplay().Window->PostMessage({platform::kMessageQuit, 0, 0});
}

int g_timerCalls = 0;

class Flood : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(
            InitDisplay(&window, "Link Test", "", 800, 600, 16, true, "", "", false, false, false),
            nullptr);
        g_link = &link;
        SetMessageHook(LinkHook);
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(link.Connect(server.Address(), "DESIGNER", "secret"));
        for (int i = 0; i < 400 && link.State() == LinkState::Connecting; ++i) {
            ASSERT_TRUE(PumpFrame());
            window.WaitForSockets(25);
        }
        ASSERT_EQ(link.State(), LinkState::Connected);
        connection = server.Accept();
        ASSERT_GE(connection, 0);
        // Whole frames of every size class, sent without pause until stopped.
        Bytes burst;
        for (size_t length : {0u, 1u, 200u, 4000u, 65535u}) {
            const Bytes frame = Frame(Bytes(length, 0x42));
            burst.insert(burst.end(), frame.begin(), frame.end());
        }
        sender = std::thread([this, burst] {
            while (!stop && LoopbackServer::Send(connection, burst)) {
            }
        });
        // The flood is under way once the link holds bytes of it.
        for (int i = 0; i < 400 && link.MessagesReceived() == 0; ++i) {
            ASSERT_TRUE(PumpFrame());
            window.WaitForSockets(25);
        }
        ASSERT_GT(link.MessagesReceived(), 0u);
    }
    void TearDown() override {
        stop = true;
        link.Close();                     // the sender's next send fails
        shutdown(connection, SHUT_RDWR);  // and one that waits is woken
        if (sender.joinable()) sender.join();
        ShutdownDisplay();
        g_link = nullptr;
    }

    platform::HeadlessWindow window;
    RecordingLinkHost host{window};
    link::DatabaseLink link{host};
    LoopbackServer server;
    int connection = -1;
    std::atomic<bool> stop{false};
    std::thread sender;
};

TEST_F(Flood, ModalPumpsKeepDrawingAndAnsweringTimers) {
    g_timerCalls = 0;
    ASSERT_NE(CreateTimer(100, [](Timer*) { ++g_timerCalls; }), nullptr);
    const int before = window.PresentCount();
    const std::uint64_t received = link.MessagesReceived();
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0) window.AdvanceClock(100);
        ASSERT_TRUE(PumpFrame()) << "pass " << i;
    }
    EXPECT_EQ(window.PresentCount() - before, 200);
    EXPECT_EQ(g_timerCalls, 4);
    EXPECT_GT(link.MessagesReceived(), received);
    EXPECT_LT(link.BufferedBytes(), link::kMaxFrameSize);
    EXPECT_EQ(link.State(), LinkState::Connected);
}

TEST_F(Flood, TheMainLoopKeepsDrawing) {
    g_frames = 0;
    g_quitAfter = 150;
    SetPostFrameHandler(CountFrame);
    const std::uint64_t received = link.MessagesReceived();
    RunMainLoop();  // ends at the quit posted after the 150th frame
    EXPECT_EQ(g_frames, 150);
    EXPECT_GT(link.MessagesReceived(), received);
    EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace tarn::test
