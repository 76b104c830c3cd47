/*
 * Keeps a table of watched sockets and turns their readiness into window messages. Select enters a
 * watch, Poll asks the system about the live ones without blocking, NoticeFor moves a watch
 * through its phases and decides whether there is something to tell, and Post queues it. An ended
 * watch stays in the table but is no longer polled until Select replaces it. The caller supplies
 * both clock and queue, so times given to Select and Poll must come from the same clock.
 */
#include "platform/window/socket_watcher.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tarn::platform {

void SocketWatcher::Select(int socket, uint32_t message, uint32_t events, uint64_t nowMs) {
    if (events == 0) {
        watches_.erase(socket);
        return;
    }
    Watch watch;
    watch.Message = message;
    watch.Events = events;
    if ((events & kSocketEventConnect) != 0) {
        watch.Phase = State::Connecting;
        watch.Deadline = nowMs + kConnectTimeoutMs;
    }
    // Replaces any earlier watch whole, so selecting again also resets the phase and the connect
    // deadline.
    watches_[socket] = watch;
}

void SocketWatcher::Forget(int socket, std::deque<WindowMessage>& queue) {
    auto it = watches_.find(socket);
    if (it == watches_.end()) return;
    // Copied first, because erasing the entry invalidates the iterator.
    const uint32_t message = it->second.Message;
    watches_.erase(it);
    std::erase_if(queue, [&](const WindowMessage& m) {
        return m.Message == message && m.Param1 == static_cast<uint32_t>(socket);
    });
}

short SocketWatcher::PollEventsFor(const Watch& watch) {
    switch (watch.Phase) {
        case State::Connecting:
            return POLLOUT;
        case State::Connected:
            // A close shows up as readability too, so a watch wanting only close notices still
            // polls for input.
            return (watch.Events & (kSocketEventRead | kSocketEventClose)) != 0 ? POLLIN : 0;
        case State::Ended:
            break;
    }
    return 0;
}

bool SocketWatcher::NoticeFor(int socket, Watch& watch, short revents, uint64_t nowMs,
                              uint32_t& event, uint32_t& error) {
    if ((revents & POLLNVAL) != 0) {
        watch.Phase = State::Ended;  // the socket was closed under the watch
        return false;
    }
    if (watch.Phase == State::Connecting) {
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            int code = 0;
            socklen_t size = sizeof code;
            // Writability alone does not mean success: a failed attempt also ends the wait, and
            // SO_ERROR tells which it was.
            if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
            watch.Phase = code == 0 ? State::Connected : State::Ended;
            event = kSocketEventConnect;
            error = static_cast<uint32_t>(code);
            return true;
        }
        // Selected at 5000, an attempt still pending at 15000 ends here; the socket itself is left
        // open.
        if (nowMs >= watch.Deadline) {
            watch.Phase = State::Ended;
            event = kSocketEventConnect;
            error = kSocketErrorTimedOut;
            return true;
        }
        return false;
    }
    if (watch.Phase != State::Connected || (revents & (POLLIN | POLLERR | POLLHUP)) == 0)
        return false;
    // A look at the next byte tells data from the end of the stream without
    // taking anything: the end is only reported once every byte was read.
    unsigned char next = 0;
    // MSG_DONTWAIT keeps the pump from blocking even on a blocking socket. Peeked bytes stay
    // unread, so a later pass reports them again until the client reads them.
    const ssize_t n = recv(socket, &next, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        event = kSocketEventRead;
        error = 0;
        return (watch.Events & kSocketEventRead) != 0;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    // The phase ends even if the client did not ask for close notices; otherwise each pass would
    // find the same end again.
    watch.Phase = State::Ended;
    event = kSocketEventClose;
    error = n == 0 ? 0 : static_cast<uint32_t>(errno);
    return (watch.Events & kSocketEventClose) != 0;
}

void SocketWatcher::Post(int socket, const Watch& watch, uint32_t event, uint32_t error,
                         std::deque<WindowMessage>& queue) const {
    // A connect notice (0x10) with error 5 is packed as 0x00050010.
    queue.push_back(WindowMessage{watch.Message, static_cast<uint32_t>(socket),
                                  PackSocketNotice(event, error)});
}

void SocketWatcher::Poll(uint64_t nowMs, std::deque<WindowMessage>& queue) {
    if (watches_.empty()) return;
    std::vector<pollfd> fds;
    fds.reserve(watches_.size());
    for (const auto& entry : watches_) {
        // Named copies: a lambda may not capture structured bindings in C++20.
        const int socket = entry.first;
        const auto& watch = entry.second;
        const short events = PollEventsFor(watch);
        if (events == 0) continue;
        // While a notice for this socket is still queued the socket is left out of the pass, which
        // also puts off its connect time-out.
        const bool waiting = std::any_of(queue.begin(), queue.end(), [&](const WindowMessage& m) {
            return m.Message == watch.Message && m.Param1 == static_cast<uint32_t>(socket);
        });
        if (!waiting) fds.push_back(pollfd{socket, events, 0});
    }
    if (fds.empty()) return;
    if (poll(fds.data(), fds.size(), 0) < 0) {
        if (errno != EINTR) return;
        for (auto& fd : fds) fd.revents = 0;  // no results; time-outs still count
    }
    for (const pollfd& fd : fds) {
        auto it = watches_.find(fd.fd);
        if (it == watches_.end()) continue;
        uint32_t event = 0, error = 0;
        if (NoticeFor(fd.fd, it->second, fd.revents, nowMs, event, error))
            Post(fd.fd, it->second, event, error, queue);
    }
}

bool SocketWatcher::Simulate(int socket, uint32_t event, uint32_t error,
                             std::deque<WindowMessage>& queue) {
    auto it = watches_.find(socket);
    if (it == watches_.end()) return false;
    Watch& watch = it->second;
    // A read notice leaves the phase alone. The event bits asked for and notices already queued
    // are not checked here.
    if (event == kSocketEventConnect)
        watch.Phase = error == 0 ? State::Connected : State::Ended;
    else if (event == kSocketEventClose)
        watch.Phase = State::Ended;
    Post(socket, watch, event, error, queue);
    return true;
}

bool SocketWatcher::Wait(int timeoutMs) const {
    std::vector<pollfd> fds;
    for (const auto& [socket, watch] : watches_) {
        const short events = PollEventsFor(watch);
        if (events != 0) fds.push_back(pollfd{socket, events, 0});
    }
    // With nothing to poll this returns at once instead of sleeping for timeoutMs.
    if (fds.empty()) return false;
    return poll(fds.data(), fds.size(), timeoutMs) > 0;
}

}  // namespace tarn::platform
