#include "link/database_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "link/ipv4_address.h"

namespace tarn::link {

namespace {

constexpr std::uint32_t kLinkEvents =
    platform::kSocketEventRead | platform::kSocketEventConnect | platform::kSocketEventClose;
// Small socket buffers: the link holds its own receive buffer.
constexpr int kSocketBufferSize = 1024;

// The options of the link's socket, in this order: linger on with a time-out
// of 0 (closing resets the connection at once), Nagle's algorithm off, and
// receive and send buffers of 1024 bytes.
bool ConfigureSocket(int fd) {
    const linger reset{1, 0};
    const int on = 1;
    const int size = kSocketBufferSize;
    return setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) == 0;
}

}  // namespace

bool DatabaseLink::Connect(const std::string& address, const std::string& userName,
                           const std::string& password) {
    Close();
    messages_ = 0;
    // The connect form's fields hold no more than these.
    address_ = address.substr(0, kAddressLimit);
    userName_ = userName.substr(0, kUserNameLimit);
    password_ = password.substr(0, kPasswordLimit);

    std::uint32_t ip = 0;
    if (!ParseIpv4Address(address_, ip)) return false;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return false;
    if (!host_.SelectSocket(fd, kSocketMessage, kLinkEvents)) {
        ::close(fd);
        return false;
    }
    if (!ConfigureSocket(fd)) {
        Discard(fd);
        return false;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(kServerPort);
    server.sin_addr.s_addr = ip;
    // A connect that would block is under way; one that succeeds at once
    // still reports through its connect notice.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        Discard(fd);
        return false;
    }
    socket_ = fd;
    state_ = LinkState::Connecting;
    return true;
}

void DatabaseLink::Discard(int fd) {
    host_.SelectSocket(fd, kSocketMessage, 0);
    ::close(fd);
}

void DatabaseLink::OnSocketEvent(std::uint32_t socket, std::uint32_t event, std::uint32_t error) {
    if (socket_ < 0 || socket != static_cast<std::uint32_t>(socket_)) return;
    switch (event) {
        case platform::kSocketEventConnect: {
            host_.HideProgress();
            if (error == 0) {
                state_ = LinkState::Connected;
                break;
            }
            const std::uint64_t generation = generation_;
            host_.ShowMessage(kConnectErrorMessage);
            // The message box pumped frames: only the socket that failed is closed.
            if (generation == generation_) Close();
            break;
        }
        case platform::kSocketEventRead:
            if (error == 0) Receive();
            break;
        case platform::kSocketEventClose:
            Close();
            break;
        default:
            break;
    }
}

void DatabaseLink::OnWindowMessage(std::uint32_t message, std::uint32_t param1,
                                   std::int32_t param2) {
    if (message == kSocketMessage)
        OnSocketEvent(param1, platform::SocketNoticeEvent(param2),
                      platform::SocketNoticeError(param2));
    else if (message == platform::kMessageDestroy)
        Close();
}

void DatabaseLink::Close() {
    if (socket_ >= 0) {
        Discard(socket_);
        socket_ = -1;
        ++generation_;
    }
    state_ = LinkState::Closed;
    // Nothing of this stream may prefix the next one.
    received_.Reset();
}

void DatabaseLink::Receive() {
    if (socket_ < 0) return;
    const std::size_t before = received_.Length();
    const std::size_t room = std::min(received_.Capacity() - before, kReceiveCapacity);
    if (room == 0) return;
    std::uint8_t* end = received_.Extend(room);
    const ssize_t n = recv(socket_, end, room, MSG_DONTWAIT);
    if (n <= 0) {
        received_.Truncate(before);
        return;
    }
    received_.Truncate(before + static_cast<std::size_t>(n));
    messages_ += CutMessages(received_);
}

}  // namespace tarn::link
