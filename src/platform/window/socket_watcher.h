// The socket watching both back ends share: it stands in for an asynchronous
// socket selection. A client names a socket, the window message to post and
// the events it wants; each pass of the message pump polls every watched
// socket once, without waiting, and queues at most one notice per socket, so
// a peer that never stops sending cannot keep the pump from ending its pass.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "platform/window/socket_notice.h"
#include "platform/window/window_message.h"

namespace tarn::platform {

class SocketWatcher {
public:
    // Starts (or changes) watching socket for the given kSocketEvent* bits;
    // events 0 stops watching. A watch asking for connect notices expects the
    // connection attempt to be under way right after this call; the attempt
    // times out kConnectTimeoutMs after nowMs.
    void Select(int socket, uint32_t message, uint32_t events, uint64_t nowMs);
    // Stops watching socket and removes its notices still in the queue, so a
    // later socket that reuses the number never receives them.
    void Forget(int socket, std::deque<WindowMessage>& queue);
    void Clear() { watches_.clear(); }
    bool Watching(int socket) const { return watches_.count(socket) != 0; }
    bool Empty() const { return watches_.empty(); }

    // One poll of every watched socket; a notice goes to the end of queue
    // unless one for that socket is still waiting there.
    void Poll(uint64_t nowMs, std::deque<WindowMessage>& queue);
    // A notice made up by a test; it moves the watch on as a real one would
    // (a connect notice ends the attempt). False when socket is not watched.
    bool Simulate(int socket, uint32_t event, uint32_t error, std::deque<WindowMessage>& queue);
    // Waits up to timeoutMs for any watched socket to become ready (tests use
    // it instead of spinning); false when nothing became ready.
    bool Wait(int timeoutMs) const;

private:
    enum class State { Connecting, Connected, Ended };
    struct Watch {
        uint32_t Message = 0;
        uint32_t Events = 0;
        State Phase = State::Connected;
        uint64_t Deadline = 0;
    };

    static short PollEventsFor(const Watch& watch);
    // The notice for one poll result; false when there is none to give.
    static bool NoticeFor(int socket, Watch& watch, short revents, uint64_t nowMs, uint32_t& event,
                          uint32_t& error);
    void Post(int socket, const Watch& watch, uint32_t event, uint32_t error,
              std::deque<WindowMessage>& queue) const;

    std::map<int, Watch> watches_;
};

}  // namespace tarn::platform
