// The server link's wire format: a stream of messages, each a 16-bit
// little-endian length n and n payload bytes, the first of which is the
// message's kind. Cutting is a pure function over the receive buffer, so it is
// tested and fuzzed without a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "database/bytes/byte_buffer.h"

namespace tarn::link {

// The receive buffer's size, which is also the most one read takes.
inline constexpr std::size_t kReceiveCapacity = 102400;
inline constexpr std::size_t kLengthFieldSize = 2;
inline constexpr std::size_t kMaxPayloadSize = 0xFFFF;
inline constexpr std::size_t kMaxFrameSize = kLengthFieldSize + kMaxPayloadSize;  // 65,537

// What is left after cutting is part of one frame, so it is shorter than a
// whole frame; the buffer then always has room for the rest of any frame and
// every read makes progress, whatever a peer sends.
static_assert(kMaxFrameSize <= kReceiveCapacity, "a whole frame must fit the receive buffer");

// One message cut from the stream. Payload points into the buffer and is
// valid only during the visit.
struct LinkMessage {
    std::optional<std::uint8_t> Kind;  // none for a message of length 0
    const std::uint8_t* Payload = nullptr;
    std::size_t Length = 0;
};

using LinkMessageVisitor = std::function<void(const LinkMessage&)>;

// Cuts every whole message from the start of buffer, in order, hands each to
// visit (when set), and moves the bytes of an unfinished message to the start.
// Returns the number of messages cut.
std::size_t CutMessages(ByteBuffer& buffer, const LinkMessageVisitor& visit = {});

}  // namespace tarn::link
