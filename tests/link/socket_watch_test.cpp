// The windows' socket watching on its own: one notice per socket per pump
// pass, connect, read and close notices, and what stopping a watch drops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "link/database_link.h"
#include "loopback_server.h"
#include "platform/window/headless_window.h"
#include "platform/window/sdl_window.h"

namespace tarn::test {
namespace {

using namespace platform;

// A number apart from kMessageChar, so the tests can tell socket notices from typed characters in
// the same queue.
constexpr uint32_t kNotice = kMessageUser + 1;

// A client socket connected (blocking) to the server, then made non-blocking.
int ConnectedClient(const LoopbackServer& server) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(link::kServerPort);
    inet_pton(AF_INET, server.Address().c_str(), &address.sin_addr);
    // This returns before the server calls Accept: the kernel finishes the handshake for a
    // listening socket, so one thread can play both sides.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Every notice of one pass of the pump (until the queue is found empty).
template <class Window>
std::vector<WindowMessage> OnePass(Window& window) {
    // Message handling is left out on purpose of the loop: nothing is read from the socket between
    // two peeks, so a notice repeated within a pass would show up as an extra entry.
    std::vector<WindowMessage> pass;
    WindowMessage message;
    while (window.PeekMessage(message)) pass.push_back(message);
    return pass;
}

bool WaitReadable(int fd) {
    // POLLIN is also raised by the end of the stream, so a true result does not promise bytes.
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 10000) == 1;
}

class SocketWatch : public ::testing::Test {
protected:
    // The order matters: the client needs the listening address, and Accept needs a client that
    // has connected. The server closes peer in its destructor, while client belongs to the fixture
    // and is closed in TearDown.
    void SetUp() override {
        ASSERT_TRUE(server.Listen());
        client = ConnectedClient(server);
        ASSERT_GE(client, 0);
        peer = server.Accept();
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(window.Open("Watch", 800, 600));
    }
    void TearDown() override {
        if (client >= 0) close(client);
    }

    LoopbackServer server;
    HeadlessWindow window;
    int client = -1;
    int peer = -1;
};

TEST_F(SocketWatch, AConnectThatHadCompletedStillReportsOnce) {
    // The connection was made in SetUp, before the watch began, so no change of state is left to
    // observe; the connect notice must come all the same.
    ASSERT_TRUE(window.SelectSocket(client, kNotice, kSocketEventConnect | kSocketEventRead));
    const auto pass = OnePass(window);
    ASSERT_EQ(pass.size(), 1u);
    EXPECT_EQ(pass[0].Message, kNotice);
    EXPECT_EQ(pass[0].Param1, static_cast<uint32_t>(client));
    EXPECT_EQ(SocketNoticeEvent(pass[0].Param2), kSocketEventConnect);
    EXPECT_EQ(SocketNoticeError(pass[0].Param2), 0u);
    EXPECT_TRUE(OnePass(window).empty());  // nothing to read yet, nothing more to say
}

TEST_F(SocketWatch, UnreadBytesGiveOneReadNoticePerPassAndTheEndComesAfterThem) {
    ASSERT_TRUE(window.SelectSocket(client, kNotice, kSocketEventRead | kSocketEventClose));
    ASSERT_TRUE(LoopbackServer::Send(peer, {1, 2, 3}));
    // Ends the sending direction only. The client receives the three bytes and then the end, and
    // peer remains open until the server closes it.
    shutdown(peer, SHUT_WR);
    ASSERT_TRUE(WaitReadable(client));
    // Nothing is received during these passes, so the read notice repeats, and the close notice is
    // held back while bytes are unread.
    for (int pass = 0; pass < 3; ++pass) {
        const auto notices = OnePass(window);
        ASSERT_EQ(notices.size(), 1u) << "pass " << pass;
        EXPECT_EQ(SocketNoticeEvent(notices[0].Param2), kSocketEventRead);
    }
    unsigned char bytes[8];
    // Takes all three bytes, which leaves just the end of the stream for the next pass.
    ASSERT_EQ(recv(client, bytes, sizeof bytes, 0), 3);
    const auto end = OnePass(window);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(SocketNoticeEvent(end[0].Param2), kSocketEventClose);
    EXPECT_EQ(SocketNoticeError(end[0].Param2), 0u);
    EXPECT_TRUE(OnePass(window).empty());  // the end is told once
}

TEST_F(SocketWatch, StoppingAWatchDropsItsQueuedNotices) {
    ASSERT_TRUE(window.SelectSocket(client, kNotice, kSocketEventRead));
    ASSERT_TRUE(window.SimulateSocketEvent(client, kSocketEventRead, 0));
    // A message that has nothing to do with the socket, queued behind the notice to show that
    // stopping the watch removes notices alone.
    window.TypeChar('a');
    EXPECT_EQ(window.PendingMessages(), 2u);
    // An event mask of 0 stops the watch. Of the two queued messages the character survives.
    ASSERT_TRUE(window.SelectSocket(client, kNotice, 0));
    EXPECT_FALSE(window.WatchingSocket(client));
    const auto pass = OnePass(window);
    ASSERT_EQ(pass.size(), 1u);
    EXPECT_EQ(pass[0].Message, kMessageChar);
    EXPECT_FALSE(window.SimulateSocketEvent(client, kSocketEventRead, 0));
}

TEST_F(SocketWatch, OnlyAnOpenWindowWatches) {
    ASSERT_TRUE(window.SelectSocket(client, kNotice, kSocketEventRead));
    // Closing the window ends its watches, and a later SelectSocket is refused rather than
    // remembered for the next Open.
    window.Close();
    EXPECT_FALSE(window.WatchingSocket(client));
    EXPECT_FALSE(window.SelectSocket(client, kNotice, kSocketEventRead));
}

TEST_F(SocketWatch, TheSdlWindowDeliversTheSameNotices) {
    // The last argument 0 keeps a driver already chosen in the environment; otherwise SDL's dummy
    // driver lets the window open without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlWindow sdl(false);
    ASSERT_TRUE(sdl.Open("Watch", 800, 600));
    ASSERT_TRUE(sdl.SelectSocket(client, kNotice, kSocketEventConnect | kSocketEventRead));
    ASSERT_TRUE(LoopbackServer::Send(peer, {0, 0}));
    ASSERT_TRUE(WaitReadable(client));
    std::vector<uint32_t> events;
    // Several passes are allowed for both notices to arrive, and other window messages are
    // filtered out. The limit of 20 ends the loop when a notice stays away.
    for (int pass = 0; pass < 20 && events.size() < 2; ++pass)
        for (const WindowMessage& m : OnePass(sdl))
            if (m.Message == kNotice) events.push_back(SocketNoticeEvent(m.Param2));
    // Both conditions held before the first pass, so this also fixes the order: connect comes
    // before read.
    EXPECT_EQ(events, (std::vector<uint32_t>{kSocketEventConnect, kSocketEventRead}));
    ASSERT_TRUE(sdl.SelectSocket(client, kNotice, 0));
    sdl.Close();
}

}  // namespace
}  // namespace tarn::test
