// File > "Connect To Database" as the designer uses it, against a real TCP
// server on a loopback address.
#include "editor/link/connect_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <thread>

#include "editor_gui_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "link/database_link.h"
#include "loopback_server.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using link::LinkState;
using testing::ElementsAre;

// Drives the connect form through a script: the Then calls queue steps, and Play() runs them
// later, one after another. A step that returns false is tried again. Checks on the final state
// therefore stand after Play(), and any local that a step captures by reference must live until
// Play() returns.
class ConnectFormTest : public test::EditorGuiTest {
protected:
    ConnectForm& Connect() { return editor->ConnectionForm(); }
    link::DatabaseLink& Link() { return editor->Link(); }

    void ThenOpenTheForm() {
        ThenChoose({"File", "Connect To Database"});
        Then("the Connect form", [this] {
            Form* form = designer.FormTitled(kConnectCaption);
            // Existing is not enough: the form must also be the dialogue in front, or the clicks
            // that follow would not reach it.
            return form != nullptr && designer.Dialogue() == form;
        });
    }
    // Clicks each field and types its text (an empty text leaves it empty).
    void ThenFill(const std::string& address, const std::string& user,
                  const std::string& password) {
        // The texts are captured by value because the step runs after this method has returned and
        // its reference parameters are gone. The fields are looked up inside the step, since the
        // form need not exist yet when the step is queued.
        Then("fill in the form", [this, address, user, password] {
            const std::pair<EditField*, std::string> fields[] = {
                {Connect().AddressField(), address},
                {Connect().UserField(), user},
                {Connect().PasswordField(), password}};
            for (const auto& [field, text] : fields) {
                // A field that is not there yet makes the whole step run again later.
                if (field == nullptr) return false;
                designer.ClickOn(field);
                designer.Type(text);
            }
            return true;
        });
    }
    void ThenPressConnect() {
        Then("press Connect", [this] { return designer.Press(Connect().TheForm(), "Connect"); });
    }
    // A step that waits for the network: it lets the sockets settle between frames.
    std::function<bool()> Awaiting(std::function<bool()> done) {
        // Takes its own copy of the condition, because the returned function outlives this call.
        // The condition is tested before the wait, so a result that is already there costs no
        // delay.
        return [this, done] {
            if (done()) return true;
            window.WaitForSockets(25);
            return false;
        };
    }
};

TEST_F(ConnectFormTest, AsksForAddressUserAndAMaskedPassword) {
    Start();
    ThenOpenTheForm();
    Then("see the form", [this] {
        Form* form = Connect().TheForm();
        EXPECT_EQ(form->Width, 320);
        EXPECT_EQ(form->Height, 155);
        // The form is centred on an 800 by 600 screen: X is 240, and Y is 445 / 2, rounded down to
        // 222.
        EXPECT_EQ(form->X, (800 - 320) / 2);
        EXPECT_EQ(form->Y, (600 - 155) / 2);
        EXPECT_TRUE(form->Modal);
        EXPECT_THAT(test::Designer::Labels(form), ElementsAre("Address:", "User:", "Password:"));
        EXPECT_EQ(GetFocus(), Connect().AddressField());
        return true;
    });
    // The user name is three literal asterisks and the password has three letters, so the plain
    // field shows what the masked one should look like.
    ThenFill("127.0.0.1", "***", "abc");
    Then("a sixteenth character of the user name is refused", [this] {
        designer.ClickOn(Connect().UserField());
        // Of these 18 letters only 12 fit: the three asterisks plus D to O make 15 characters, and
        // P to U are dropped.
        designer.Type("DEFGHIJKLMNOPQRSTU");
        designer.ClickOn(Connect().AddressField());  // no focus on either field compared
        return true;
    });
    Then("the password reads as its mask", [this] {
        const EditField* user = Connect().UserField();
        const EditField* password = Connect().PasswordField();
        EXPECT_EQ(user->Text, "***DEFGHIJKLMNO");
        // The mask exists only in the drawing; the field's text stays the real password.
        EXPECT_EQ(password->Text, "abc");
        // The masked password is drawn exactly as three typed asterisks would be.
        designer.ClickOn(user);
        return true;
    });
    Then("take the user name back to three asterisks", [this] {
        designer.PressKey(platform::kKeyEnd);  // the click put the caret where it landed
        // Twelve backspaces remove the letters D to O and leave the three asterisks.
        designer.Type(std::string(12, '\b'));
        designer.ClickOn(Connect().AddressField());
        return true;
    });
    Then("compare the drawn fields", [this] {
        const EditField* user = Connect().UserField();
        const EditField* password = Connect().PasswordField();
        // Waits until the typing has taken effect, since a comparison with a longer user name
        // would fail.
        if (user->Text != "***") return false;
        int differing = 0, inked = 0;
        // One pixel just inside the corner serves as the background colour for the count below.
        const uint32_t background =
            window.PresentedRgb(password->AbsoluteX() + 2, password->AbsoluteY() + 2);
        // Compares the two fields pixel by pixel at equal offsets from their own corners, which
        // relies on both having the same size.
        for (int y = 0; y < password->Height; ++y) {
            for (int x = 0; x < password->Width; ++x) {
                const uint32_t masked =
                    window.PresentedRgb(password->AbsoluteX() + x, password->AbsoluteY() + y);
                if (masked != window.PresentedRgb(user->AbsoluteX() + x, user->AbsoluteY() + y))
                    ++differing;
                if (masked != background) ++inked;
            }
        }
        EXPECT_EQ(differing, 0);
        // Without this check two fields of one flat colour would also pass as equal.
        EXPECT_GT(inked, 0);
        return true;
    });
    Then("cancel", [this] { return designer.Press(Connect().TheForm(), "Cancel"); });
    Then("the form is gone", [this] { return designer.Dialogue() == nullptr; });
    Play();
    // Cancelling must leave the link as it was, with no connection begun.
    EXPECT_EQ(Link().State(), LinkState::Closed);
}

TEST_F(ConnectFormTest, OnlyTheFirstMissingFieldIsReportedAndTheFormStays) {
    struct Case {
        const char* Address;
        const char* User;
        const char* Password;
        const char* Message;
    };
    const Case cases[] = {
        {"", "", "", kMissingAddressMessage},
        {"", "DESIGNER", "secret", kMissingAddressMessage},
        {"127.0.0.1", "", "", kMissingUserMessage},
        {"127.0.0.1", "", "secret", kMissingUserMessage},
        {"127.0.0.1", "DESIGNER", "", kMissingPasswordMessage},
        {"localhost", "DESIGNER", "secret", kInvalidAddressMessage},
        {"127.1", "DESIGNER", "secret", kInvalidAddressMessage},
    };
    Start();
    // Queues one full round for each case. Every round ends by cancelling the form, so the next
    // can open it from the menu again.
    for (const Case& c : cases) {
        ThenOpenTheForm();
        ThenFill(c.Address, c.User, c.Password);
        ThenPressConnect();
        ThenAnswer(c.Message, "OK");
        Then("the form is still open", [this] {
            EXPECT_EQ(designer.Dialogue(), Connect().TheForm());
            // A refused form must not have got as far as the progress window or the link.
            EXPECT_FALSE(editor->Progress().IsShown());
            EXPECT_EQ(Link().State(), LinkState::Closed);
            return designer.Press(Connect().TheForm(), "Cancel");
        });
    }
    Play();
}

TEST_F(ConnectFormTest, AConnectionThatSucceedsHidesTheProgressWindow) {
    test::LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    Start();
    ThenOpenTheForm();
    ThenFill(server.Address(), "DESIGNER", "secret");
    ThenPressConnect();
    // The client can be connected before the test accepts, because the system completes the
    // handshake for a listening socket by itself.
    Then("connected", Awaiting([this] { return Link().State() == LinkState::Connected; }));
    Then("nothing left on screen", [this] {
        EXPECT_FALSE(Connect().IsShown());
        EXPECT_FALSE(editor->Progress().IsShown());
        return designer.Dialogue() == nullptr;
    });
    Play();
    // The accept waits until the script is over; the connection stays in the listening queue until
    // then.
    const int connection = server.Accept();
    ASSERT_GE(connection, 0);
    EXPECT_EQ(test::LoopbackServer::Available(connection), 0);  // nothing was sent
    EXPECT_EQ(Link().UserName(), "DESIGNER");
}

TEST_F(ConnectFormTest, NothingListeningShowsTheErrorOnceTheProgressIsHidden) {
    std::string address;
    {
        // Listening for a moment yields a real address, and the end of this block destroys the
        // server before the form connects, so nothing listens there any more.
        test::LoopbackServer gone;
        ASSERT_TRUE(gone.Listen());
        address = gone.Address();
    }
    Start();
    ThenOpenTheForm();
    ThenFill(address, "DESIGNER", "secret");
    ThenPressConnect();
    Then("the error", Awaiting([this] {
             // Any other text, such as that of the progress window, means the attempt is still
             // running, so the step is repeated. The two checks below then run once, at the moment
             // the error is up.
             if (designer.DialogueText() != link::kConnectErrorMessage) return false;
             EXPECT_FALSE(editor->Progress().IsShown());
             EXPECT_FALSE(Connect().IsShown());
             return true;
         }));
    ThenAnswer(link::kConnectErrorMessage, "OK");
    Then("nothing left on screen", [this] { return designer.Dialogue() == nullptr; });
    Play();
    EXPECT_EQ(Link().State(), LinkState::Closed);
}

TEST_F(ConnectFormTest, AnAddressThatNeverAnswersGivesUpAfterTenSeconds) {
    test::LoopbackServer server;
    // A full queue of waiting connections leaves the next attempt without an answer. That keeps
    // the link in Connecting, where a closed port would refuse at once.
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.FillBacklog());
    Start();
    ThenOpenTheForm();
    ThenFill(server.Address(), "DESIGNER", "secret");
    ThenPressConnect();
    Then("the progress window", [this] {
        if (designer.DialogueText() != kConnectingMessage) return false;
        EXPECT_FALSE(Connect().IsShown());
        EXPECT_EQ(Link().State(), LinkState::Connecting);
        return true;
    });
    Then("almost ten seconds pass", [this] {
        // The test moves the window's clock itself, so the timeout takes no real waiting. This
        // stops one millisecond short of the limit, and the next step proves that the attempt is
        // still alive there.
        window.AdvanceClock(platform::kConnectTimeoutMs - 1);
        return true;
    });
    Then("still connecting", [this] { return designer.DialogueText() == kConnectingMessage; });
    Then("the tenth second passes", [this] {
        // Brings the clock to exactly the limit, so the attempt must end when the time is reached,
        // not only when it is passed.
        window.AdvanceClock(1);
        return true;
    });
    Then("the error, the progress window gone", [this] {
        if (designer.DialogueText() != link::kConnectErrorMessage) return false;
        EXPECT_FALSE(editor->Progress().IsShown());
        return true;
    });
    ThenAnswer(link::kConnectErrorMessage, "OK");
    Play();
    EXPECT_EQ(Link().State(), LinkState::Closed);
}

TEST_F(ConnectFormTest, TheServerClosingClosesTheLinkSilently) {
    test::LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    Start();
    ThenOpenTheForm();
    ThenFill(server.Address(), "DESIGNER", "secret");
    ThenPressConnect();
    Then("connected", Awaiting([this] { return Link().State() == LinkState::Connected; }));
    Then("the server sends a message and hangs up", [&server] {
        const int connection = server.Accept();
        // The connection may not have arrived yet, in which case the step is tried again.
        if (connection < 0) return false;
        test::LoopbackServer::Send(connection, test::Frame({1, 2, 3}));
        // Ends only the sending direction, after the data. The client can still read the message
        // and then meets the end of the stream.
        shutdown(connection, SHUT_WR);
        return true;
    });
    Then("closed", Awaiting([this] { return Link().State() == LinkState::Closed; }));
    // A connection lost after it was made brings up no error dialogue, unlike a failed attempt to
    // connect.
    Then("without a word", [this] { return designer.Dialogue() == nullptr; });
    Play();
    // The message sent just before the hang-up must still be counted: closing may not discard what
    // has already arrived.
    EXPECT_EQ(Link().MessagesReceived(), 1u);
}

// A server that sends without pause: every pass of the pump reads at most
// one receive buffer, so the flood is served over many passes, each with a
// frame, and the menus answer between them. Counted in passes, frames and
// bytes, never in time: the server sends a fixed amount, far more than one
// pass reads.
TEST_F(ConnectFormTest, AFloodNeitherStopsTheFramesNorTheMenus) {
    test::LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    constexpr std::uint64_t kBursts = 2;
    test::Bytes burst;
    // One burst is four messages, with bodies of 0, 1, 300 and 65535 bytes, so empty and very long
    // messages follow each other directly. Two bursts make a total of eight.
    for (size_t length : {0u, 1u, 300u, 65535u}) {
        const test::Bytes frame = test::Frame(test::Bytes(length, 0x77));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    const std::uint64_t total = kBursts * 4;
    const std::uint64_t totalBytes = kBursts * burst.size();
    std::thread sender;
    int connection = -1;
    int framesAtStart = 0;
    // Passes of the pump that brought more messages; each such pass gives the
    // script's patience back, so a slow sender can never use it up.
    std::uint64_t seen = 0;
    std::uint64_t passesWithMessages = 0;
    // Held in a named std::function because it queues itself again from inside, by reference. If
    // the count goes from 3 to 5, that is one pass with messages, and a new step waits for the
    // rest; once it reaches 8, nothing more is queued.
    std::function<bool()> allArrive = [&] {
        const std::uint64_t now = Link().MessagesReceived();
        if (now > seen) {
            seen = now;
            ++passesWithMessages;
            if (now < total) Then("more messages arrive", allArrive);
            return true;
        }
        // Reached only when nothing new was counted, so a longer wait here does not slow the flow
        // of messages.
        window.WaitForSockets(2000);
        return false;
    };
    Start();
    ThenOpenTheForm();
    ThenFill(server.Address(), "DESIGNER", "secret");
    ThenPressConnect();
    Then("connected", Awaiting([this] { return Link().State() == LinkState::Connected; }));
    Then("the server floods", [&] {
        connection = server.Accept();
        if (connection < 0) return false;
        // Frames drawn before the flood must not count towards the comparison at the end.
        framesAtStart = window.PresentCount();
        // Sending needs a thread of its own: once the socket buffers are full the send blocks, and
        // the editor that empties them runs on the test's thread.
        sender = std::thread([connection, burst] {
            for (std::uint64_t i = 0; i < kBursts; ++i)
                if (!test::LoopbackServer::Send(connection, burst)) return;
        });
        return true;
    });
    // Opens the menu only after the first message, so that the flood is really under way.
    Then("messages arrive", Awaiting([this] { return Link().MessagesReceived() > 0; }));
    ThenChoose({"File"});
    Then("the File menu answers during the flood", [&] {
        if (designer.DropDownItems().empty()) return false;
        EXPECT_EQ(designer.DropDownItems().front(), "New Database");
        // Some messages must still be outstanding here, or the menu would only have answered after
        // the flood.
        EXPECT_LT(Link().MessagesReceived(), total);
        designer.ClickAt(400, 500);
        return true;
    });
    Then("every message arrives", allArrive);
    Play();
    // The checks from here to the join must not leave the test early: destroying a thread that has
    // not been joined ends the whole program.
    EXPECT_EQ(Link().MessagesReceived(), total);
    // A frame after every pass that read, and no pass reads more than a buffer.
    EXPECT_GE(static_cast<std::uint64_t>(window.PresentCount() - framesAtStart),
              passesWithMessages);
    EXPECT_GE(passesWithMessages, totalBytes / link::kReceiveCapacity);
    EXPECT_EQ(Link().State(), LinkState::Connected);
    EXPECT_EQ(designer.Dialogue(), nullptr);
    // Both ends are shut before the join, so a sender still blocked in a send fails and returns;
    // joining first could wait forever.
    Link().Close();
    shutdown(connection, SHUT_RDWR);
    // The thread was never started if the script failed before the flood, and joining it then
    // would throw.
    if (sender.joinable()) sender.join();
}

TEST_F(ConnectFormTest, ExitClosesTheConnection) {
    test::LoopbackServer server;
    ASSERT_TRUE(server.Listen());
    int connection = -1;
    Start();
    ThenOpenTheForm();
    ThenFill(server.Address(), "DESIGNER", "secret");
    ThenPressConnect();
    Then("connected", Awaiting([this] { return Link().State() == LinkState::Connected; }));
    // Accepts before Exit is chosen, so the test holds the server's end and can see it being
    // closed. A negative result repeats the step.
    Then("accepted", [&] { return (connection = server.Accept()) >= 0; });
    ThenChoose({"File", "Exit"});
    Play();
    EXPECT_EQ(Link().State(), LinkState::Closed);
    EXPECT_TRUE(test::LoopbackServer::PeerClosed(connection));
}

}  // namespace
}  // namespace tarn
