// Socket notices: what the window posts about a watched socket. The event bits
// keep the classic numbering of an asynchronous socket selection, so a client
// reads them the same way on every back end.
#pragma once

#include <cerrno>
#include <cstdint>

namespace tarn::platform {

enum : uint32_t {
    kSocketEventRead = 0x01,     // bytes can be read
    kSocketEventConnect = 0x10,  // a connection attempt ended (error code 0: connected)
    kSocketEventClose = 0x20,    // the peer closed or reset the connection
};

// A connection attempt that has not ended after this long ends as a connect
// notice with kSocketErrorTimedOut.
inline constexpr uint32_t kConnectTimeoutMs = 10000;
// The error code of that notice (the system's "timed out" error number).
inline constexpr uint32_t kSocketErrorTimedOut = ETIMEDOUT;

// The second parameter of a notice: the event in the low, the error code in
// the high 16 bits.
inline int32_t PackSocketNotice(uint32_t event, uint32_t error) {
    const uint32_t code = error > 0xFFFFu ? 0xFFFFu : error;
    return static_cast<int32_t>((event & 0xFFFFu) | (code << 16));
}
inline uint32_t SocketNoticeEvent(int32_t param2) {
    return static_cast<uint32_t>(param2) & 0xFFFFu;
}
inline uint32_t SocketNoticeError(int32_t param2) {
    return (static_cast<uint32_t>(param2) >> 16) & 0xFFFFu;
}

}  // namespace tarn::platform
