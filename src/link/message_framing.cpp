/*
 * Frames are read in place and removed together at the end, so each payload pointer holds while
 * the walk goes on.
 */
#include "link/message_framing.h"

#include <cassert>

#include "database/bytes/byte_reader.h"

namespace tarn::link {

std::size_t CutMessages(ByteBuffer& buffer, const LinkMessageVisitor& visit) {
    ByteReader reader(buffer.Data(), buffer.Length());
    std::size_t count = 0;
    std::size_t consumed = 0;
    while (reader.Remaining() >= kLengthFieldSize) {
        std::uint16_t length = 0;
        reader.ReadU16(length);
        const std::uint8_t* payload = reader.Take(length);
        if (payload == nullptr) break;  // the rest has not arrived yet
        LinkMessage message;
        message.Payload = payload;
        message.Length = length;
        if (length > 0) message.Kind = payload[0];
        if (visit) visit(message);
        ++count;
        // Moves only past whole frames: for the bytes 01 00 41 05 00 42 it stops at 3, so the
        // second frame keeps its length field.
        consumed = reader.Position();
    }
    buffer.DropFront(consumed);
    assert(buffer.Length() < kMaxFrameSize);
    return count;
}

}  // namespace tarn::link
