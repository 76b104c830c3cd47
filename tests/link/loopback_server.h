// A TCP server for the link's tests, on a loopback address of its own
// (127.0.0.0/8) at the link's fixed port, so tests running side by side
// never meet. Everything is blocking with a guard, never timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::test {

using Bytes = std::vector<std::uint8_t>;

// A loopback address no other server of this process has used yet.
std::string FreshLoopbackAddress();

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Listens at the link's port on a fresh loopback address.
    bool Listen(int backlog = 4);
    const std::string& Address() const { return address_; }
    int ListeningSocket() const { return listener_; }
    // The next connection (waits up to the guard); -1 when none came.
    int Accept();
    // Sends every byte (blocking); false when the peer has gone.
    static bool Send(int connection, const Bytes& bytes);
    // What has arrived on a connection without waiting; -1 at its end (or
    // reset), 0 when nothing is there.
    static long Available(int connection);
    // True once the peer has closed or reset the connection (waits up to the guard).
    static bool PeerClosed(int connection);
    // Fills the accept queue with connections that are never accepted, until
    // one more stays unanswered; that one is kept too. False when it could not.
    bool FillBacklog();

private:
    int listener_ = -1;
    std::string address_;
    std::vector<int> sockets_;  // accepted and filler sockets, closed at the end
};

// A frame of the wire format: 16-bit little-endian length and the payload.
Bytes Frame(const Bytes& payload);

}  // namespace tarn::test
