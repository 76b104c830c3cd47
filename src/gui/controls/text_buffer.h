#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Width source for laying text out: glyph widths of the font in use and the
// extra spacing added after every glyph when text is drawn.
class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    virtual int CharWidth(unsigned char c) const = 0;
    virtual int CharSpacing() const = 0;
};

// The characters of a multi-line text area and the offsets at which its
// display lines begin. A line break ends a line: CR LF, LF alone or CR alone
// (13, the one the area itself types), each kept as it is; with wrapping on,
// lines also break where they would reach the wrap width. The line starts
// are kept up to date incrementally by Replace, which re-wraps only the
// paragraph touched by an edit.
class TextBuffer {
public:
    static constexpr char LineBreak = 13;

    // Keeps the characters in a string of its own, or in `storage` (which
    // must outlive the buffer).
    TextBuffer();
    explicit TextBuffer(std::string& storage);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Capacity of the buffer holding `length` characters: (length + 1)
    // rounded up to the next 256 * k - 1.
    static std::size_t CapacityFor(std::size_t length);

    // Layout rules used by the following SetText and Replace calls.
    // wrapWidth <= 0 with wrapping on never breaks a line except at a line break.
    void SetLayout(const GlyphMetrics* metrics, bool wrap, int wrapWidth);

    void SetText(std::string_view text);
    // Replaces [position, position + count) with `text`; the range is
    // clamped to the text. Returns false (and changes nothing) when the
    // range is invalid.
    bool Replace(int position, int count, std::string_view text);

    const std::string& Text() const { return *text_; }
    int Length() const { return static_cast<int>(text_->size()); }
    std::size_t Capacity() const { return capacity_; }
    const std::vector<int>& LineStarts() const { return lineStarts_; }
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }

    // Index of the line containing offset; -1 outside [0, Length()].
    int LineOf(int offset) const;
    // Start offset of the line containing offset (0 when outside the text).
    int LineStartAt(int offset) const;
    // Start of line k; Length() for k past the last line (0 for k < 0).
    int LineStart(int k) const;
    // Characters from the start of line k to the start of the next line
    // (to the end of the text for the last line).
    int LineLength(int k) const;
    // Offset of the last character of line k: just before the next line's
    // start (before its whole line break), or Length() on the last line.
    int LineLastOffset(int k) const;
    // Characters of a line break that end just before offset: 2 for CR LF,
    // 1 for CR or LF alone, else 0.
    int BreakLengthBefore(int offset) const;
    // Whether offset lies between the CR and the LF of one line break, where
    // no caret belongs.
    bool InsideBreak(int offset) const;

    // Offset on line k whose glyph span [start, start + width) contains the
    // pixel column x (glyph widths without spacing); beyond the last glyph
    // the line's last offset.
    int OffsetInLine(int k, int x) const;
    // Pixel width (glyph widths plus spacing) of the characters of line k
    // before `offset`.
    int ColumnPixels(int k, int offset) const;

    // Start of the word before offset (Ctrl+Left) and past the word after it
    // plus one (Ctrl+Right), as the text area's keys move.
    int WordLeft(int offset) const;
    int WordRight(int offset) const;

private:
    int Advance(unsigned char c) const;
    int Width(unsigned char c) const;
    // Walks [from, end) adding the start of every new line to `out`.
    void Wrap(int from, int end, std::vector<int>& out) const;

    std::string ownText_;
    std::string* text_;
    std::size_t capacity_;
    std::vector<int> lineStarts_{0};
    const GlyphMetrics* metrics_ = nullptr;
    bool wrap_ = false;
    int wrapWidth_ = 0;
};

}  // namespace tarn
