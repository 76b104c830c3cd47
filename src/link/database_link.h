// The link to a database server: a non-blocking TCP connection whose byte
// stream is cut into messages and discarded. Nothing is ever sent; the user
// name and password are kept in memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/bytes/byte_buffer.h"
#include "link/database_link_host.h"
#include "link/message_framing.h"
#include "platform/window/socket_notice.h"
#include "platform/window/window_message.h"

namespace tarn::link {

inline constexpr std::uint16_t kServerPort = 5685;
// The window message that carries the socket's notices.
inline constexpr std::uint32_t kSocketMessage = platform::kMessageUser + 1;  // 1025
inline constexpr std::size_t kAddressLimit = 255;
inline constexpr std::size_t kUserNameLimit = 15;
inline constexpr std::size_t kPasswordLimit = 15;

inline constexpr const char* kConnectErrorMessage = "Error connecting to database server!";

enum class LinkState { Closed, Connecting, Connected };

class DatabaseLink {
public:
    explicit DatabaseLink(DatabaseLinkHost& host) : host_(host) {}
    ~DatabaseLink() { Close(); }
    DatabaseLink(const DatabaseLink&) = delete;
    DatabaseLink& operator=(const DatabaseLink&) = delete;

    // Keeps the three texts and starts connecting to address (dotted-decimal
    // IPv4) on kServerPort; an open socket is closed first. False when the
    // attempt cannot be started (the address is no IPv4 address, the socket
    // cannot be made or configured, the connect is refused at once).
    bool Connect(const std::string& address, const std::string& userName,
                 const std::string& password);
    // A socket notice; notices about any other socket are ignored.
    void OnSocketEvent(std::uint32_t socket, std::uint32_t event, std::uint32_t error);
    // The window-message hook: kSocketMessage goes to OnSocketEvent; the
    // main window's destruction closes the link.
    void OnWindowMessage(std::uint32_t message, std::uint32_t param1, std::int32_t param2);
    // Closes the socket if there is one and empties the receive buffer.
    void Close();

    LinkState State() const { return state_; }
    int Socket() const { return socket_; }
    const std::string& Address() const { return address_; }
    const std::string& UserName() const { return userName_; }
    // Received bytes not yet cut into messages.
    std::size_t BufferedBytes() const { return received_.Length(); }
    // Messages cut from the stream since the last Connect.
    std::uint64_t MessagesReceived() const { return messages_; }

private:
    void Receive();
    // Stops the notices and closes fd (a socket that never became the link's).
    void Discard(int fd);

    DatabaseLinkHost& host_;
    int socket_ = -1;
    LinkState state_ = LinkState::Closed;
    // Counts sockets closed, so code that waited in a modal loop can tell
    // whether the socket it knew is still the link's.
    std::uint64_t generation_ = 0;
    std::string address_;
    std::string userName_;
    std::string password_;
    ByteBuffer received_{kReceiveCapacity};
    std::uint64_t messages_ = 0;
};

}  // namespace tarn::link
