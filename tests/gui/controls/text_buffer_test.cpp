#include "gui/controls/text_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Every printable character is 6 pixels wide; 'W' is 12; others have no glyph.
class FixedMetrics : public GlyphMetrics {
public:
    int CharWidth(unsigned char c) const override {
        if (c < 32 || c > 127) return 0;
        return c == 'W' ? 12 : 6;
    }
    int CharSpacing() const override { return 0; }
};

std::string Cr(std::string s) {
    for (char& c : s) {
        if (c == '|') c = TextBuffer::LineBreak;
    }
    return s;
}

class TextBufferTest : public ::testing::Test {
protected:
    void Layout(bool wrap, int width) { buffer.SetLayout(&metrics, wrap, width); }
    // Lays the current text out from scratch, for comparison with incremental edits.
    std::vector<int> FreshStarts() const {
        TextBuffer fresh;
        fresh.SetLayout(&metrics, true, 60);
        fresh.SetText(buffer.Text());
        return fresh.LineStarts();
    }
    FixedMetrics metrics;
    TextBuffer buffer;
};

TEST(TextBufferCapacity, GrowsInBlocksOf256MinusOne) {
    struct Case {
        std::size_t length, capacity;
    };
    for (const Case c : {Case{0, 255}, Case{253, 255}, Case{254, 255}, Case{255, 511},
                         Case{510, 511}, Case{511, 767}, Case{1000, 1023}}) {
        EXPECT_EQ(TextBuffer::CapacityFor(c.length), c.capacity) << c.length;
    }
    TextBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 255u);
    buffer.SetText(std::string(300, 'a'));
    EXPECT_EQ(buffer.Capacity(), 511u);
    buffer.Replace(0, 100, "");
    EXPECT_EQ(buffer.Capacity(), 255u);
    EXPECT_EQ(buffer.Length(), 200);
}

TEST_F(TextBufferTest, WithoutWrappingLinesBreakOnlyAtCarriageReturns) {
    Layout(false, 10);
    buffer.SetText(Cr("hello world|second||x"));
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 12, 19, 20}));
    EXPECT_EQ(buffer.LineCount(), 4);
}

TEST_F(TextBufferTest, LfCrLfAndCrAloneEachBreakALine) {
    Layout(false, 10);
    struct Case {
        const char* Text;
        std::vector<int> Starts;
        std::vector<int> LastOffsets;
    };
    const Case cases[] = {
        {"ab\ncd\nef", {0, 3, 6}, {2, 5, 8}},
        {"ab\r\ncd\r\n", {0, 4, 8}, {2, 6, 8}},
        {"ab\rcd", {0, 3}, {2, 5}},
        {"a\r\n\n\r\rb\n\r", {0, 3, 4, 5, 6, 8, 9}, {1, 3, 4, 5, 7, 8, 9}},
        {"\n", {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        buffer.SetText(c.Text);
        EXPECT_EQ(buffer.Text(), c.Text);  // the bytes stay as they were
        EXPECT_EQ(buffer.LineStarts(), c.Starts);
        std::vector<int> last;
        for (int k = 0; k < buffer.LineCount(); ++k) last.push_back(buffer.LineLastOffset(k));
        EXPECT_EQ(last, c.LastOffsets);
    }
    buffer.SetText("ab\r\ncd");
    EXPECT_TRUE(buffer.InsideBreak(3));
    EXPECT_FALSE(buffer.InsideBreak(2));
    EXPECT_FALSE(buffer.InsideBreak(4));
    EXPECT_EQ(buffer.WordRight(0), 4);  // past the whole CR LF
}

// Edits that join or part a CR and an LF keep a line start after every line
// break and none between a CR and its LF; without wrapping the lines are those
// of a fresh layout of the same text.
TEST_F(TextBufferTest, EditsAroundCrAndLfKeepEveryLineBreak) {
    std::mt19937 random(5);
    const char alphabet[] = {'a', ' ', 'W', '\r', '\n', '\r', '\n'};
    for (const bool wrap : {true, false}) {
        Layout(wrap, 60);
        buffer.SetText("");
        for (int step = 0; step < 3000; ++step) {
            const int length = buffer.Length();
            const int position = std::uniform_int_distribution<int>(0, length)(random);
            const int count =
                std::uniform_int_distribution<int>(0, std::min(3, length - position))(random);
            std::string text(std::uniform_int_distribution<std::size_t>(0, 3)(random), 'a');
            for (char& c : text) c = alphabet[std::uniform_int_distribution<int>(0, 6)(random)];
            ASSERT_TRUE(buffer.Replace(position, count, text));
            TextBuffer fresh;
            fresh.SetLayout(&metrics, false, 60);
            fresh.SetText(buffer.Text());
            const auto& starts = buffer.LineStarts();
            if (!wrap) {
                ASSERT_EQ(starts, fresh.LineStarts()) << step;
                continue;
            }
            for (const int start : fresh.LineStarts())
                ASSERT_TRUE(std::binary_search(starts.begin(), starts.end(), start)) << step;
            for (const int start : starts) ASSERT_FALSE(buffer.InsideBreak(start)) << step;
        }
    }
}

TEST_F(TextBufferTest, WrapsAtTheLastSpaceWhichStartsTheNextLine) {
    Layout(true, 60);  // ten characters reach the width
    buffer.SetText("aaaa bbbb cccc");
    // The tenth character (offset 9) reaches 60 pixels; the last space is at 9.
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 9}));
    EXPECT_EQ(buffer.Text()[9], ' ');
}

TEST_F(TextBufferTest, LongWordBreaksBeforeItsLastFittingCharacter) {
    Layout(true, 60);
    buffer.SetText("abcdefghijklmnopqrstuvwxyz");
    // Offset 9 reaches the width; the break goes before offset 8, which
    // begins the next line; the walk resumes after it.
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 8, 17}));
}

TEST_F(TextBufferTest, GlyphWiderThanTheLineNeverHangsOrMakesEmptyLines) {
    Layout(true, 10);  // 'W' alone is wider than a line
    buffer.SetText("WWWW W");
    const auto& starts = buffer.LineStarts();
    ASSERT_GE(starts.size(), 2u);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]);
    EXPECT_LT(starts.back(), buffer.Length());

    Layout(true, 0);  // no room at all
    buffer.SetText("abc|def");
    for (std::size_t i = 1; i < buffer.LineStarts().size(); ++i) {
        EXPECT_GT(buffer.LineStarts()[i], buffer.LineStarts()[i - 1]);
    }
}

TEST_F(TextBufferTest, LineQueries) {
    Layout(false, 0);
    buffer.SetText(Cr("abc|de|"));
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 4, 7}));
    struct Case {
        int offset, line, start;
    };
    for (const Case c : {Case{0, 0, 0}, Case{3, 0, 0}, Case{4, 1, 4}, Case{6, 1, 4}, Case{7, 2, 7},
                         Case{8, -1, 0}, Case{-1, -1, 0}}) {
        EXPECT_EQ(buffer.LineOf(c.offset), c.line) << c.offset;
        EXPECT_EQ(buffer.LineStartAt(c.offset), c.start) << c.offset;
    }
    EXPECT_EQ(buffer.LineStart(1), 4);
    EXPECT_EQ(buffer.LineStart(3), 7);  // past the last line: the text length
    EXPECT_EQ(buffer.LineLength(0), 4);
    EXPECT_EQ(buffer.LineLength(1), 3);
    EXPECT_EQ(buffer.LineLength(2), 0);
    EXPECT_EQ(buffer.LineLastOffset(0), 3);
    EXPECT_EQ(buffer.LineLastOffset(2), 7);
}

TEST_F(TextBufferTest, OffsetInLineFollowsGlyphSpans) {
    Layout(false, 0);
    buffer.SetText(Cr("aWb|cd"));
    // 'a' [0,6), 'W' [6,18), 'b' [18,24), then the line's last offset (its break).
    struct Case {
        int line, x, offset;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{0, 5, 0}, Case{0, 6, 1}, Case{0, 17, 1}, Case{0, 18, 2},
          Case{0, 24, 3}, Case{0, 500, 3}, Case{1, 7, 5}, Case{1, 12, 6}, Case{1, 99, 6}}) {
        EXPECT_EQ(buffer.OffsetInLine(c.line, c.x), c.offset) << c.line << "," << c.x;
    }
    EXPECT_EQ(buffer.ColumnPixels(0, 2), 18);
}

TEST_F(TextBufferTest, WordMoves) {
    buffer.SetText("abc");
    EXPECT_EQ(buffer.WordLeft(3), 0);
    buffer.SetText("abc def");
    EXPECT_EQ(buffer.WordLeft(7), 4);
    EXPECT_EQ(buffer.WordLeft(4), 0);
    EXPECT_EQ(buffer.WordRight(0), 4);
    EXPECT_EQ(buffer.WordRight(4), 7);
    buffer.SetText(Cr("ab|  cd"));
    EXPECT_EQ(buffer.WordLeft(5), 0);
    EXPECT_EQ(buffer.WordRight(2), 7);
}

TEST_F(TextBufferTest, TypingAtTheEndOfAFullLineMovesTheLastWordDown) {
    Layout(true, 60);
    buffer.SetText("aaaa bbbb");
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0}));
    buffer.Replace(9, 0, "b");  // ten characters now reach the width
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 4}));
    EXPECT_EQ(buffer.LineStarts(), FreshStarts());
}

TEST_F(TextBufferTest, DeletingNeverPullsWordsOntoTheLineBefore) {
    Layout(true, 60);
    buffer.SetText("aaaa bbbb cc");
    ASSERT_EQ(buffer.LineStarts(), (std::vector<int>{0, 9}));
    // Delete "bbbb": line 0 would now fit everything, but it is not laid out again.
    buffer.Replace(9, 1, "");
    EXPECT_EQ(buffer.Text(), "aaaa bbbbcc");
    EXPECT_EQ(buffer.LineStarts(), (std::vector<int>{0, 9}));
}

TEST_F(TextBufferTest, EditsKeepLaterParagraphsAndShiftThem) {
    Layout(true, 60);
    buffer.SetText(Cr("one|two two two three|four"));
    const std::vector<int> before = buffer.LineStarts();
    ASSERT_EQ(before.front(), 0);
    buffer.Replace(1, 1, "NNN");  // "oNNNe" stays one line
    EXPECT_EQ(buffer.LineStarts(), FreshStarts());
    buffer.Replace(0, 0, Cr("x|"));  // a new paragraph at the top
    EXPECT_EQ(buffer.LineStarts(), FreshStarts());
    // Remove the break between the first two paragraphs.
    buffer.Replace(1, 1, "");
    EXPECT_EQ(buffer.LineStarts(), FreshStarts());
    // Delete across several paragraphs.
    buffer.Replace(2, buffer.Length() - 4, "");
    EXPECT_EQ(buffer.LineStarts(), FreshStarts());
    EXPECT_EQ(buffer.Length(), 4);
}

TEST_F(TextBufferTest, ReplaceRejectsBadRangesAndClampsLongOnes) {
    Layout(false, 0);
    buffer.SetText("abc");
    EXPECT_FALSE(buffer.Replace(-1, 0, "x"));
    EXPECT_FALSE(buffer.Replace(4, 0, "x"));
    EXPECT_FALSE(buffer.Replace(0, -1, "x"));
    EXPECT_EQ(buffer.Text(), "abc");
    EXPECT_TRUE(buffer.Replace(1, 100, "Z"));
    EXPECT_EQ(buffer.Text(), "aZ");
}

// Random edits keep the line starts sound: first 0, strictly increasing,
// inside the text, a start after every carriage return, and without wrapping
// exactly those.
TEST_F(TextBufferTest, RandomEditsKeepTheLineStartsSound) {
    std::mt19937 random(11);
    const char alphabet[] = {'a', 'b', ' ', ' ', 'W', TextBuffer::LineBreak, char(200)};
    for (const bool wrap : {true, false}) {
        Layout(wrap, 60);
        buffer.SetText("");
        for (int step = 0; step < 3000; ++step) {
            const int length = buffer.Length();
            const int position = std::uniform_int_distribution<int>(0, length)(random);
            const int count =
                std::uniform_int_distribution<int>(0, std::min(12, length - position))(random);
            std::string text(std::uniform_int_distribution<std::size_t>(0, 9)(random), 'a');
            for (char& c : text) c = alphabet[std::uniform_int_distribution<int>(0, 6)(random)];
            ASSERT_TRUE(buffer.Replace(position, count, text));
            const auto& starts = buffer.LineStarts();
            ASSERT_EQ(starts.front(), 0);
            for (std::size_t i = 1; i < starts.size(); ++i) {
                ASSERT_GT(starts[i], starts[i - 1]) << step;
                ASSERT_LE(starts[i], buffer.Length()) << step;
            }
            std::vector<int> breaks{0};
            for (int k = 0; k < buffer.Length(); ++k) {
                if (buffer.Text()[static_cast<std::size_t>(k)] == TextBuffer::LineBreak) {
                    breaks.push_back(k + 1);
                    ASSERT_TRUE(std::binary_search(starts.begin(), starts.end(), k + 1)) << step;
                }
            }
            if (!wrap) {
                ASSERT_EQ(starts, breaks) << step;
            }
            ASSERT_EQ(buffer.Capacity(),
                      TextBuffer::CapacityFor(static_cast<std::size_t>(buffer.Length())));
        }
    }
}

}  // namespace
}  // namespace tarn
