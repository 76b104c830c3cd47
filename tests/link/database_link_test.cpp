// The link against a real TCP server on a loopback address, on the headless
// window: connecting, failing, cutting the stream, closing.
#include "link/database_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "link/ipv4_address.h"
#include "link_harness.h"
#include "loopback_server.h"

namespace tarn::test {
namespace {

using link::LinkState;

TEST(Ipv4Address, OnlyFourDecimalPartsAreAnAddress) {
    struct Case {
        std::string Text;
        bool Valid;
    };
    // Short forms such as 127.1, hexadecimal parts and zero-padded parts are refused, although
    // some system parsers take them. The last entry gives its length, 12, because a zero byte
    // follows the first 9 characters; a parser that stopped there would see a good address.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"10.20.30.40", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"", false},
        {"localhost", false},
        {"server.example", false},
        {"127.1", false},
        {"127.0.1", false},
        {"1.2.3.4.5", false},
        {"127.0.0.1.", false},
        {"256.0.0.1", false},
        {"0x7f.0.0.1", false},
        {"127.000.0.1", false},
        {" 127.0.0.1", false},
        {"127.0.0.1 ", false},
        {"::1", false},
        {std::string("127.0.0.1\0.5", 12), false},
    };
    for (const Case& c : cases) {
        std::uint32_t address = 0;
        EXPECT_EQ(link::ParseIpv4Address(c.Text, address), c.Valid) << '"' << c.Text << '"';
    }
    std::uint32_t address = 0;
    ASSERT_TRUE(link::ParseIpv4Address("127.0.0.1", address));
    // Reading the bytes in memory order shows that the address is stored in network order, 127
    // first, whatever the machine's byte order.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (Bytes{127, 0, 0, 1}));
}

TEST(DatabaseLink, AHostNameIsRefusedWithoutALookup) {
    LinkHarness h;
    EXPECT_FALSE(h.link.Connect("localhost", "DESIGNER", "secret"));
    EXPECT_EQ(h.link.State(), LinkState::Closed);
    EXPECT_EQ(h.link.Socket(), -1);
    h.Pump();
    EXPECT_TRUE(h.host.Seen.empty());
}

TEST(DatabaseLink, AConnectionThatSucceedsHidesTheProgressAndSendsNothing) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    LinkHarness h;
    // ConnectTo returns true once the progress is hidden, which happens after a failed connect
    // too, so the state has to be checked as well.
    ASSERT_TRUE(h.ConnectTo(server.Address()));
    EXPECT_EQ(h.host.Seen, (std::vector<std::string>{"progress hidden"}));
    EXPECT_EQ(h.link.State(), LinkState::Connected);
    EXPECT_EQ(h.link.Address(), server.Address());
    EXPECT_EQ(h.link.UserName(), "DESIGNER");
    const int connection = server.Accept();
    ASSERT_GE(connection, 0);
    for (int i = 0; i < 5; ++i) h.Pump();
    EXPECT_EQ(LoopbackServer::Available(connection), 0);  // not the user name, not anything
}

TEST(DatabaseLink, NothingListeningShowsTheErrorOnceTheProgressIsHidden) {
    std::string address;
    {
        // The server is destroyed at the end of this block, which leaves an address where nothing
        // listens.
        LoopbackServer gone;
        ASSERT_TRUE(gone.Listen());
        address = gone.Address();
    }
    LinkHarness h;
    // Starting the connect succeeds; the failure arrives later as a socket notice, so it takes
    // pumping to see it.
    ASSERT_TRUE(h.link.Connect(address, "DESIGNER", "secret"));
    EXPECT_EQ(h.link.State(), LinkState::Connecting);
    ASSERT_TRUE(h.PumpUntil([&] { return !h.host.Messages.empty(); }));
    EXPECT_EQ(h.host.Seen,
              (std::vector<std::string>{"progress hidden", link::kConnectErrorMessage}));
    EXPECT_EQ(h.link.State(), LinkState::Closed);
    EXPECT_EQ(h.link.Socket(), -1);
}

// The server's side of one connected link.
class ConnectedLink : public ::testing::Test {
protected:
    // A failed assertion in here keeps the test body from running, so tests can rely on a
    // connected link and an accepted connection.
    void SetUp() override {
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(h.ConnectTo(server.Address()));
        ASSERT_EQ(h.link.State(), LinkState::Connected);
        connection = server.Accept();
        ASSERT_GE(connection, 0);
    }
    // Both numbers describe the link after the send: messages is its running count, not the
    // increase, and buffered is the size of the unfinished rest. TCP may deliver the bytes in
    // several reads, so the pump runs until both match.
    void SendAndWait(const Bytes& bytes, std::uint64_t messages, size_t buffered) {
        ASSERT_TRUE(LoopbackServer::Send(connection, bytes));
        EXPECT_TRUE(h.PumpUntil([&] {
            return h.link.MessagesReceived() == messages && h.link.BufferedBytes() == buffered;
        })) << "messages "
            << h.link.MessagesReceived() << ", buffered " << h.link.BufferedBytes();
    }

    LoopbackServer server;
    LinkHarness h;
    int connection = -1;
};

TEST_F(ConnectedLink, MessagesAreConsumedWhenTheirLastByteArrives) {
    Bytes two = Frame({7, 1, 2});
    const Bytes second = Frame({9});
    two.insert(two.end(), second.begin(), second.end());
    SendAndWait(two, 2, 0);  // two messages in one read

    const Bytes split = Frame({5, 6, 7, 8});
    // The frame is 6 bytes, a 2-byte length and 4 of body. The first 3 bring the length and one
    // body byte and stay buffered; the other 3 complete the third message and empty the buffer.
    SendAndWait(Bytes(split.begin(), split.begin() + 3), 2, 3);
    SendAndWait(Bytes(split.begin() + 3, split.end()), 3, 0);

    const Bytes inLength = Frame(Bytes(300, 4));  // the length's two bytes differ
    // One byte is half of the length field, so the size of the message is not known yet and the
    // byte has to wait.
    SendAndWait(Bytes(inLength.begin(), inLength.begin() + 1), 3, 1);
    SendAndWait(Bytes(inLength.begin() + 1, inLength.end()), 4, 0);

    SendAndWait(Frame({}), 5, 0);  // a zero-length message, no kind byte
    EXPECT_EQ(h.link.State(), LinkState::Connected);
    EXPECT_TRUE(h.host.Messages.empty());
}

TEST_F(ConnectedLink, TheServerClosingClosesTheLinkSilently) {
    ASSERT_TRUE(LoopbackServer::Send(connection, Frame({3, 3})));
    // Closes the sending direction only, so the message sent before it arrives ahead of the end of
    // the stream.
    shutdown(connection, SHUT_WR);
    ASSERT_TRUE(h.PumpUntil([&] { return h.link.State() == LinkState::Closed; }));
    EXPECT_EQ(h.link.MessagesReceived(), 1u);  // what came before the end is still read
    EXPECT_EQ(h.link.Socket(), -1);
    EXPECT_EQ(h.host.Seen, (std::vector<std::string>{"progress hidden"}));
}

TEST_F(ConnectedLink, ANewConnectClosesTheOldSocketAndStartsWithAnEmptyBuffer) {
    SendAndWait({5, 0, 1, 2}, 0, 4);  // an unfinished message of the old stream
    ASSERT_TRUE(h.link.Connect(server.Address(), "OTHER", "pass"));
    // Checked before any pump: Connect itself has to empty the buffer and close the old socket,
    // not some later notice.
    EXPECT_EQ(h.link.BufferedBytes(), 0u);
    EXPECT_EQ(h.link.State(), LinkState::Connecting);
    EXPECT_TRUE(LoopbackServer::PeerClosed(connection));
    ASSERT_TRUE(h.PumpUntil([&] { return h.link.State() == LinkState::Connected; }));
    connection = server.Accept();
    ASSERT_GE(connection, 0);
    // Had the old bytes stayed, this message would be swallowed by the old length.
    SendAndWait(Frame({9}), 1, 0);
    EXPECT_EQ(h.link.UserName(), "OTHER");
}

TEST_F(ConnectedLink, RandomBytesAreCutLikeAnyStreamAndNeverOverfillTheBuffer) {
    // Fixed seeds make the bytes and the piece sizes the same on each run.
    std::mt19937 random(1234);
    Bytes stream(300000);
    for (auto& byte : stream) byte = static_cast<std::uint8_t>(random());
    ByteBuffer whole(stream.size());
    whole.Append(stream);
    // The reference result: cutting the whole stream in one go gives the message count and the
    // unfinished rest that the link must reach when the same bytes come in pieces.
    const std::uint64_t expected = link::CutMessages(whole);
    const size_t leftOver = whole.Length();

    // Sending needs its own thread: a send can block once the socket buffers are full, and they
    // drain only while this thread pumps.
    std::thread sender([&] {
        std::mt19937 sizes(99);
        size_t sent = 0;
        while (sent < stream.size()) {
            const size_t n = std::min<size_t>(1 + sizes() % 5000, stream.size() - sent);
            if (!LoopbackServer::Send(connection,
                                      Bytes(stream.begin() + sent, stream.begin() + sent + n)))
                return;
            sent += n;
        }
    });
    size_t mostBuffered = 0;
    const bool done = h.PumpUntil([&] {
        mostBuffered = std::max(mostBuffered, h.link.BufferedBytes());
        return h.link.MessagesReceived() == expected && h.link.BufferedBytes() == leftOver;
    });
    sender.join();
    EXPECT_TRUE(done) << h.link.MessagesReceived() << " of " << expected << " buffered "
                      << h.link.BufferedBytes() << " of " << leftOver;
    // Complete frames are cut out as they arrive, so what stays buffered after a pass is shorter
    // than the longest frame.
    EXPECT_LT(mostBuffered, link::kMaxFrameSize);
    EXPECT_EQ(h.link.State(), LinkState::Connected);
    EXPECT_TRUE(h.host.Messages.empty());
}

TEST(DatabaseLink, AnAddressThatNeverAnswersEndsAfterTenSeconds) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listen(0));
    // With the backlog full, a further connect gets no answer, so the attempt stays pending with
    // neither success nor error.
    ASSERT_TRUE(server.FillBacklog());
    LinkHarness h;
    ASSERT_TRUE(h.link.Connect(server.Address(), "DESIGNER", "secret"));
    for (int i = 0; i < 3; ++i) h.Pump();
    // The limit runs on the window's clock, so no real waiting is needed. One millisecond short of
    // it nothing has been reported; the next one ends the attempt.
    h.window.AdvanceClock(platform::kConnectTimeoutMs - 1);
    h.Pump();
    EXPECT_TRUE(h.host.Seen.empty());
    EXPECT_EQ(h.link.State(), LinkState::Connecting);
    h.window.AdvanceClock(1);
    h.Pump();
    EXPECT_EQ(h.host.Seen,
              (std::vector<std::string>{"progress hidden", link::kConnectErrorMessage}));
    EXPECT_EQ(h.link.State(), LinkState::Closed);
}

TEST(DatabaseLink, ASimulatedTimeOutEndsTheSameWay) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    LinkHarness h;
    ASSERT_TRUE(h.link.Connect(server.Address(), "DESIGNER", "secret"));
    // The server does listen, so the failure can only come from this simulated notice.
    ASSERT_TRUE(h.window.SimulateSocketEvent(h.link.Socket(), platform::kSocketEventConnect,
                                             platform::kSocketErrorTimedOut));
    for (int i = 0; i < 3; ++i) h.Pump();
    EXPECT_EQ(h.host.Seen,
              (std::vector<std::string>{"progress hidden", link::kConnectErrorMessage}));
    EXPECT_EQ(h.link.State(), LinkState::Closed);
}

TEST(DatabaseLink, NoticesAboutOtherSocketsAndOtherMessagesAreIgnored) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.FillBacklog());
    LinkHarness h;
    ASSERT_TRUE(h.link.Connect(server.Address(), "DESIGNER", "secret"));
    const auto other = static_cast<std::uint32_t>(h.link.Socket() + 1);
    h.link.OnSocketEvent(other, platform::kSocketEventConnect, 111);
    h.link.OnSocketEvent(other, platform::kSocketEventClose, 0);
    // Right socket, wrong message number: a close notice that would end the link if the number
    // were not compared.
    h.link.OnWindowMessage(link::kSocketMessage + 1, static_cast<std::uint32_t>(h.link.Socket()),
                           platform::PackSocketNotice(platform::kSocketEventClose, 0));
    EXPECT_TRUE(h.host.Seen.empty());
    EXPECT_EQ(h.link.State(), LinkState::Connecting);
    h.link.OnWindowMessage(platform::kMessageDestroy, 0, 0);  // the window goes: so does the link
    EXPECT_EQ(h.link.State(), LinkState::Closed);
}

TEST(DatabaseLink, AConnectMadeWhileTheErrorIsShownKeepsItsSocket) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    LinkHarness h;
    ASSERT_TRUE(h.link.Connect(server.Address(), "DESIGNER", "secret"));
    ASSERT_TRUE(h.window.SimulateSocketEvent(h.link.Socket(), platform::kSocketEventConnect,
                                             platform::kSocketErrorTimedOut));
    bool reconnected = false;
    // Runs inside ShowMessage, while the link is still handling the failure. The link must be done
    // with the failed socket before it shows the error; closing its socket afterwards would close
    // the new one.
    h.host.DuringMessage = [&] { reconnected = h.link.Connect(server.Address(), "AGAIN", "x"); };
    h.Pump();
    ASSERT_TRUE(reconnected);
    EXPECT_NE(h.link.State(), LinkState::Closed);
    ASSERT_TRUE(h.PumpUntil([&] { return h.link.State() == LinkState::Connected; }));
    EXPECT_GE(server.Accept(), 0);
}

}  // namespace
}  // namespace tarn::test
