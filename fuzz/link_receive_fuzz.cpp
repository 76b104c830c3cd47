// Feeds an arbitrary byte stream to the link's receive algorithm in arbitrary
// chunks, each no larger than a read may take, and checks that the messages
// cut do not depend on the chunking, that the buffer never overflows and that
// what is left is always shorter than a whole frame.
//
// Input: a byte c, then that many chunk-size bytes, then the stream. Each
// size byte s gives a chunk of 1 + s * s bytes (up to 65,026), cycled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "database/bytes/byte_buffer.h"
#include "link/message_framing.h"

namespace {

struct Seen {
    std::size_t Length;
    int Kind;  // -1 for none
    bool operator==(const Seen&) const = default;
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarn;
    if (size == 0) return 0;
    const std::size_t sizeCount = data[0];
    if (size < 1 + sizeCount) return 0;
    const std::uint8_t* sizes = data + 1;
    const std::uint8_t* stream = sizes + sizeCount;
    const std::size_t streamSize = size - 1 - sizeCount;

    auto record = [](std::vector<Seen>& into) {
        return [&into](const link::LinkMessage& m) {
            Check((m.Length == 0) == !m.Kind.has_value());
            Check(m.Length == 0 || *m.Kind == m.Payload[0]);
            into.push_back({m.Length, m.Kind ? *m.Kind : -1});
        };
    };

    // The whole stream at once, in a buffer big enough to hold it.
    std::vector<Seen> whole;
    ByteBuffer all(streamSize + 1);
    all.Append(stream, streamSize);
    link::CutMessages(all, record(whole));
    Check(all.Length() < link::kMaxFrameSize);

    // The same stream read chunk by chunk into the link's buffer.
    std::vector<Seen> chunked;
    ByteBuffer buffer(link::kReceiveCapacity);
    std::size_t position = 0, next = 0;
    while (position < streamSize) {
        std::size_t want = streamSize - position;
        if (sizeCount != 0) {
            const std::size_t s = sizes[next++ % sizeCount];
            want = std::min(want, 1 + s * s);
        }
        const std::size_t room = buffer.Capacity() - buffer.Length();
        Check(room > 0);
        const std::size_t n = std::min({want, room, link::kReceiveCapacity});
        buffer.Append(stream + position, n);
        Check(!buffer.Overflowed());
        position += n;
        link::CutMessages(buffer, record(chunked));
        Check(buffer.Length() < link::kMaxFrameSize);
    }
    Check(chunked == whole);
    Check(buffer.Bytes() == all.Bytes());
    return 0;
}
