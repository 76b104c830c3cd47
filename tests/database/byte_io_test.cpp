/*
 * Checks reading values out of a byte range and collecting them in a buffer of fixed capacity.
 * Each test takes one object through a run of calls, so an expectation depends on the position or
 * length left by the lines before it. What does not fit moves neither the reader's position nor
 * the buffer's length.
 */
#include <gtest/gtest.h>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "test_support.h"

namespace tarn {
namespace {

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
    const test::Bytes bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB};
    ByteReader reader(bytes);
    std::uint16_t a = 0;
    std::uint32_t b = 0;
    // The low byte comes first: 34 12 gives 0x1234 and 78 56 34 12 gives 0x12345678, which leaves
    // one byte of seven.
    reader.ReadU16(a).ReadU32(b);
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0x12345678u);
    // Two bytes wanted, one there: nothing copied, position kept.
    std::uint16_t c = 0x5555;
    reader.ReadU16(c);
    EXPECT_EQ(c, 0x5555);
    EXPECT_EQ(reader.Position(), 6u);
    std::uint8_t d = 0;
    reader.ReadU8(d);
    EXPECT_EQ(d, 0xAB);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteReader, StringsNeedTheirNulInsideTheRange) {
    const test::Bytes bytes = {'A', 'B', 0, 'C', 'D'};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.StringLength(), 2u);
    std::string s = "old";
    // Reading also consumes the NUL, so two characters move the position to 3.
    reader.ReadString(s);
    EXPECT_EQ(s, "AB");
    EXPECT_EQ(reader.Position(), 3u);
    // No NUL before the end: the length is what remains, nothing is read.
    EXPECT_EQ(reader.StringLength(), 2u);
    // Unlike a failed number read, this one clears its output.
    reader.ReadString(s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(reader.Position(), 3u);
}

TEST(ByteReader, LimitIsCheckedBeforeReading) {
    test::ByteBuilder b;
    b.Str(std::string(255, 'x')).Str(std::string(256, 'y'));
    ByteReader reader(b.Get());
    std::string s;
    // The limit leaves out the NUL: 255 characters pass and consume 256 bytes.
    EXPECT_TRUE(reader.ReadStringWithin(s, 255));
    EXPECT_EQ(s.size(), 255u);
    EXPECT_FALSE(reader.ReadStringWithin(s, 255));
    EXPECT_EQ(reader.Position(), 256u);
}

TEST(ByteBuffer, AppendsLittleEndianAndRefusesWhatDoesNotFit) {
    ByteBuffer buffer(8);
    // A string without a value is written as a lone NUL, so 2 + 4 + 1 bytes fill seven of eight.
    buffer.AppendU16(0x1234).AppendU32(0xA1B2C3D4).AppendString(std::optional<std::string>());
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0}));
    EXPECT_FALSE(buffer.Overflowed());
    buffer.AppendString("ab");  // needs 3 bytes, 1 left
    EXPECT_EQ(buffer.Length(), 7u);
    EXPECT_TRUE(buffer.Overflowed());
    buffer.Reset();
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(buffer.Capacity(), 8u);
    EXPECT_FALSE(buffer.Overflowed());
    ByteBuffer other(4);
    other.AppendU8(7).AppendString("x");
    buffer.AppendBuffer(other);
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{7, 'x', 0}));
}

TEST(ByteBuffer, TruncateAndDropFrontKeepWhatIsLeftInOrder) {
    ByteBuffer buffer(8);
    // All six bytes count as contents at once; Truncate gives back the unused ones.
    std::uint8_t* room = buffer.Extend(6);
    ASSERT_NE(room, nullptr);
    for (int i = 0; i < 4; ++i) room[i] = static_cast<std::uint8_t>(i + 1);
    buffer.Truncate(4);  // only four of the six were filled
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{1, 2, 3, 4}));
    buffer.Truncate(9);  // longer than the contents: nothing changes
    EXPECT_EQ(buffer.Length(), 4u);
    buffer.DropFront(0);
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{1, 2, 3, 4}));
    buffer.DropFront(3);
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{4}));
    buffer.AppendU8(5);
    EXPECT_EQ(buffer.Bytes(), (test::Bytes{4, 5}));
    // Dropping more than the two bytes held empties the buffer.
    buffer.DropFront(7);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.Capacity(), 8u);
}

}  // namespace
}  // namespace tarn
