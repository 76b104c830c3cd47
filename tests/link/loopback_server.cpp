/*
 * Gives a test a listening TCP socket on a 127.x.y.z address and plays the far side of the
 * connections made to it. Listen has to succeed first, since Accept waits on the listener and
 * FillBacklog connects to the stored address. Descriptors from Accept and FillBacklog go into one
 * list that the destructor closes, so callers use them without closing them.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "link/database_link.h"

namespace tarn::test {

namespace {

constexpr int kGuardMs = 10000;  // only ever reached when something is broken

sockaddr_in AddressOf(const std::string& text) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(link::kServerPort);
    inet_pton(AF_INET, text.c_str(), &address.sin_addr);
    return address;
}

}  // namespace

std::string FreshLoopbackAddress() {
    // The process id spreads processes over the second and third parts, a
    // counter spreads this process's servers over the fourth.
    static unsigned counter = 0;
    const unsigned pid = static_cast<unsigned>(getpid());
    const unsigned serial = counter++;
    char text[32];
    // Each part falls in 1 to 250, so 0 and 255 do not occur. Process 1000 with serial 0 gives 1 +
    // 0, 1 + 4 and 1 + 0, which is 127.1.5.1.
    std::snprintf(text, sizeof text, "127.%u.%u.%u", 1 + pid % 250, 1 + (pid / 250) % 250,
                  1 + serial % 250);
    return text;
}

LoopbackServer::~LoopbackServer() {
    for (int fd : sockets_) close(fd);
    if (listener_ >= 0) close(listener_);
}

bool LoopbackServer::Listen(int backlog) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        const std::string address = FreshLoopbackAddress();
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const int on = 1;
        // Allows the bind while old connections on the same address and port are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in bound = AddressOf(address);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
            listen(fd, backlog) == 0) {
            listener_ = fd;
            address_ = address;
            return true;
        }
        close(fd);  // in use by another test process: take the next address
    }
    return false;
}

int LoopbackServer::Accept() {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, kGuardMs) != 1) return -1;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) sockets_.push_back(fd);
    return fd;
}

bool LoopbackServer::Send(int connection, const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the whole test program.
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

long LoopbackServer::Available(int connection) {
    unsigned char buffer[256];
    // MSG_PEEK leaves the bytes queued, so a second call counts them again. The count stops at the
    // buffer's 256 bytes.
    const ssize_t n = recv(connection, buffer, sizeof buffer, MSG_DONTWAIT | MSG_PEEK);
    if (n > 0) return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;
}

bool LoopbackServer::PeerClosed(int connection) {
    pollfd ready{connection, POLLIN, 0};
    if (poll(&ready, 1, kGuardMs) != 1) return false;
    unsigned char byte = 0;
    // Readable means data or the end. A pending byte is consumed here and makes the answer false,
    // so read outstanding data first.
    return recv(connection, &byte, 1, MSG_DONTWAIT) <= 0;
}

bool LoopbackServer::FillBacklog() {
    const sockaddr_in target = AddressOf(address_);
    for (int i = 0; i < 64; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockets_.push_back(fd);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) continue;
        if (errno != EINPROGRESS) return false;
        // A full queue drops the handshake: the attempt stays unanswered.
        pollfd ready{fd, POLLOUT, 0};
        // A completed handshake makes the socket writable and the loop adds another; 200 ms
        // without an answer counts as a full queue.
        if (poll(&ready, 1, 200) == 0) return true;
    }
    return false;
}

Bytes Frame(const Bytes& payload) {
    // Low byte first: 300 bytes (0x012C) start with 2C 01. The payload must stay within 65535
    // bytes to fit the two length bytes.
    Bytes frame{static_cast<std::uint8_t>(payload.size()),
                static_cast<std::uint8_t>(payload.size() >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

}  // namespace tarn::test
