/*
 * Checks how a receive buffer is cut into length-prefixed messages, however the bytes were split
 * on arrival. Chunks are appended to a ByteBuffer and CutMessages runs after each one, handing
 * whole messages to a callback and leaving an unfinished frame for the next round. The last test
 * pins the buffer's capacity against the longest frame.
 */
#include "link/message_framing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "loopback_server.h"

namespace tarn::test {
namespace {

using link::CutMessages;
using link::kMaxFrameSize;
using link::kReceiveCapacity;
using link::LinkMessage;

// What is kept of a message once its callback has returned, comparable by value. Kind is empty for
// a message of length 0.
struct Cut {
    std::optional<std::uint8_t> Kind;
    size_t Length = 0;
    bool operator==(const Cut&) const = default;
};

// Feeds the chunks one by one, cutting after each, as reads would.
std::vector<std::vector<Cut>> FeedChunks(const std::vector<Bytes>& chunks, ByteBuffer& buffer) {
    std::vector<std::vector<Cut>> perChunk;
    for (const Bytes& chunk : chunks) {
        buffer.Append(chunk);
        std::vector<Cut> cuts;
        // Cutting inside the loop credits a message to the chunk that completed it, which is what
        // the expected lists are grouped by.
        CutMessages(buffer, [&](const LinkMessage& m) { cuts.push_back({m.Kind, m.Length}); });
        perChunk.push_back(cuts);
    }
    return perChunk;
}

struct ChunkCase {
    const char* Name;
    std::vector<Bytes> Chunks;
    std::vector<std::vector<Cut>> Expected;  // messages cut after each chunk
    // Bytes still in the buffer after the last chunk, such as the two length bytes of a frame
    // whose payload has not come.
    size_t LeftOver;
};

TEST(MessageFraming, CutsWholeMessagesWhateverTheReadsLookLike) {
    // The first row traced: 3, 0 announces the bytes 7 1 2, whose first is the kind; 1, 0
    // announces the single byte 9. That gives {7, 3} and {9, 1}.
    const std::vector<ChunkCase> cases = {
        {"two messages in one read", {{3, 0, 7, 1, 2, 1, 0, 9}}, {{{7, 3}, {9, 1}}}, 0},
        {"a message split over two reads", {{4, 0, 5, 1}, {2, 3}}, {{}, {{5, 4}}}, 0},
        {"a read that ends inside the length field", {{2}, {0, 8, 8}}, {{}, {{8, 2}}}, 0},
        {"a zero-length message has no kind byte",
         {{0, 0, 1, 0, 6}},
         {{{std::nullopt, 0}, {6, 1}}},
         0},
        {"a whole message and the start of the next",
         {{1, 0, 4, 5, 0, 1}, {2, 3, 4, 5}},
         {{{4, 1}}, {{1, 5}}},
         0},
        {"only a length so far", {{9, 0}}, {{}}, 2},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ByteBuffer buffer(kReceiveCapacity);
        EXPECT_EQ(FeedChunks(c.Chunks, buffer), c.Expected);
        EXPECT_EQ(buffer.Length(), c.LeftOver);
    }
}

TEST(MessageFraming, TheRestMovesToTheStartAndTheCountIsReturned) {
    ByteBuffer buffer(kReceiveCapacity);
    // A whole frame (1, 0, 7), then one that announces three bytes and has two of them.
    buffer.Append(Bytes{1, 0, 7, 3, 0, 0xAA, 0xBB});
    EXPECT_EQ(CutMessages(buffer), 1u);
    EXPECT_EQ(buffer.Bytes(), (Bytes{3, 0, 0xAA, 0xBB}));
    // The third byte completes the left-over frame, which shows that appending continues right
    // behind the moved bytes.
    buffer.AppendU8(0xCC);
    std::vector<Bytes> payloads;
    EXPECT_EQ(CutMessages(buffer,
                          [&](const LinkMessage& m) {
                              payloads.emplace_back(m.Payload, m.Payload + m.Length);
                          }),
              1u);
    EXPECT_EQ(payloads, (std::vector<Bytes>{{0xAA, 0xBB, 0xCC}}));
    EXPECT_TRUE(buffer.Empty());
}

TEST(MessageFraming, TheLongestFrameFitsBehindTheLongestUnfinishedOne) {
    // The worst left-over is a frame of the greatest length missing its last
    // byte; the buffer must still have room for the rest of it.
    Bytes longest = Frame(Bytes(link::kMaxPayloadSize, 0x5A));
    ASSERT_EQ(longest.size(), kMaxFrameSize);
    ByteBuffer buffer(kReceiveCapacity);
    // All but the last byte, so the frame is as long as an unfinished one can be.
    buffer.Append(longest.data(), longest.size() - 1);
    EXPECT_EQ(CutMessages(buffer), 0u);
    EXPECT_EQ(buffer.Length(), kMaxFrameSize - 1);
    EXPECT_GE(buffer.Capacity() - buffer.Length(), 1u);
    buffer.AppendU8(0x5A);
    std::vector<Cut> cuts;
    CutMessages(buffer, [&](const LinkMessage& m) { cuts.push_back({m.Kind, m.Length}); });
    EXPECT_EQ(cuts, (std::vector<Cut>{{0x5A, link::kMaxPayloadSize}}));
    EXPECT_FALSE(buffer.Overflowed());
}

}  // namespace
}  // namespace tarn::test
