#include "gui/controls/text_buffer.h"

#include <algorithm>

namespace tarn {

namespace {

bool IsBreakCharacter(char c) {
    return c == '\r' || c == '\n';
}

bool IsWordBreak(char c) {
    return c == ' ' || IsBreakCharacter(c);
}

}  // namespace

// Only the address of ownText_ is taken here; the other constructor builds that member before its
// body clears it.
TextBuffer::TextBuffer() : TextBuffer(ownText_) {}

TextBuffer::TextBuffer(std::string& storage) : text_(&storage), capacity_(CapacityFor(0)) {
    text_->clear();
    text_->reserve(capacity_);
}

std::size_t TextBuffer::CapacityFor(std::size_t length) {
    // One place is kept spare before rounding: 254 gives 511 / 256 = 1 block, so 255, but 255
    // gives 512 / 256 = 2 blocks, so 511.
    const std::size_t blocks = (length + 2 + 255) / 256;
    return blocks * 256 - 1;
}

void TextBuffer::SetLayout(const GlyphMetrics* metrics, bool wrap, int wrapWidth) {
    metrics_ = metrics;
    wrap_ = wrap;
    wrapWidth_ = wrapWidth;
}

int TextBuffer::Width(unsigned char c) const {
    return metrics_ ? metrics_->CharWidth(c) : 0;
}

int TextBuffer::Advance(unsigned char c) const {
    // A glyph of zero width gets no spacing either. This also keeps metrics_ from being used while
    // it is null, as Width returns 0 then.
    const int g = Width(c);
    return g != 0 ? g + metrics_->CharSpacing() : 0;
}

void TextBuffer::Wrap(int from, int end, std::vector<int>& out) const {
    int lineStart = from;
    int width = 0;
    int lastSpace = -1;
    for (int k = from; k < end; ++k) {
        const char c = (*text_)[static_cast<std::size_t>(k)];
        width += Advance(static_cast<unsigned char>(c));
        if (IsBreakCharacter(c)) {
            // CR LF is one line break, ending after the LF.
            if (c == '\r' && k + 1 < Length() && (*text_)[static_cast<std::size_t>(k + 1)] == '\n')
                continue;
            out.push_back(k + 1);
            lineStart = k + 1;
            width = 0;
            lastSpace = -1;
            continue;
        }
        if (c == ' ') lastSpace = k;
        if (!wrap_ || width <= 0 || width < wrapWidth_) continue;
        // Break at the last space of the line (the space begins the next
        // line), else before the character that came last. A break never
        // makes an empty line: with nothing earlier to break at, the line
        // keeps at least one character, so the walk always moves on.
        int breakAt;
        // With glyphs 10 wide, no spacing and a wrap width of 50, "ab cdef" reaches 50 at the d (k
        // = 4); lastSpace is 2, so the next line starts at 2.
        if (lastSpace > lineStart) {
            breakAt = lastSpace;
        } else if (k - 1 > lineStart) {
            breakAt = k - 1;
        } else if (k > lineStart) {
            breakAt = k;
        } else {
            breakAt = k + 1;
        }
        if (breakAt >= end) break;
        out.push_back(breakAt);
        lineStart = breakAt;
        width = 0;
        lastSpace = -1;
        k = breakAt;  // the walk goes on after the break character
    }
}

void TextBuffer::SetText(std::string_view text) {
    // The copy is made before the swap, so text may be a view into the current characters.
    std::string fresh;
    capacity_ = CapacityFor(text.size());
    fresh.reserve(capacity_);
    fresh.assign(text);
    text_->swap(fresh);
    lineStarts_.assign(1, 0);
    Wrap(0, Length(), lineStarts_);
}

bool TextBuffer::Replace(int position, int count, std::string_view text) {
    const int length = Length();
    if (position < 0 || count < 0 || position > length) return false;
    count = std::min(count, length - position);

    // The stretch to lay out again runs from the start of the edited line to
    // the end of the paragraph holding the end of the replaced range.
    // An edit just after a CR that ends a line may join it with an LF (or
    // part them), so that line is laid out again too.
    int firstLine = LineOf(position);
    if (firstLine > 0 && position == lineStarts_[firstLine] &&
        (*text_)[static_cast<std::size_t>(position - 1)] == '\r')
        --firstLine;
    const int lastLine = LineOf(position + count);
    // Ends at the first later line that follows a line break. The wrapped lines before it depend
    // on the characters ahead of them, so their old starts cannot be kept.
    int keptLine = lastLine + 1;
    while (keptLine < LineCount() &&
           !IsBreakCharacter((*text_)[static_cast<std::size_t>(lineStarts_[keptLine] - 1)])) {
        ++keptLine;
    }
    const std::string inserted(text);  // text may point into this buffer
    const int delta = static_cast<int>(inserted.size()) - count;
    // The last character of the line break stays outside the stretch, since the kept line after it
    // is added below. Inserting x at 1 in "ab\rcd" gives delta 1 and stretchEnd 3 - 1 + 1 = 3, the
    // new offset of the CR; the kept start 3 becomes 4.
    const int stretchEnd =
        keptLine < LineCount() ? lineStarts_[keptLine] - 1 + delta : length + delta;

    const std::size_t capacity = CapacityFor(static_cast<std::size_t>(length + delta));
    if (capacity != capacity_) {
        std::string fresh;
        fresh.reserve(capacity);
        fresh.append(*text_, 0, static_cast<std::size_t>(position));
        fresh.append(inserted);
        fresh.append(*text_, static_cast<std::size_t>(position + count));
        text_->swap(fresh);
        capacity_ = capacity;
    } else {
        text_->replace(static_cast<std::size_t>(position), static_cast<std::size_t>(count),
                       inserted);
    }

    // Starts up to firstLine lie at or before the edit and stay as they are. Wrap reads the new
    // characters, so the text has to be replaced first, and the old starts are still needed to
    // shift the kept lines.
    std::vector<int> starts(lineStarts_.begin(), lineStarts_.begin() + firstLine + 1);
    Wrap(lineStarts_[firstLine], stretchEnd, starts);
    for (int k = keptLine; k < LineCount(); ++k) starts.push_back(lineStarts_[k] + delta);
    lineStarts_.swap(starts);
    return true;
}

int TextBuffer::LineOf(int offset) const {
    if (offset < 0 || offset > Length()) return -1;
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(it - lineStarts_.begin()) - 1;
}

int TextBuffer::LineStartAt(int offset) const {
    const int line = LineOf(offset);
    return line < 0 ? 0 : lineStarts_[line];
}

int TextBuffer::LineStart(int k) const {
    if (k < 0) return 0;
    if (k >= LineCount()) return Length();
    return lineStarts_[k];
}

int TextBuffer::LineLength(int k) const {
    if (k < 0 || k >= LineCount()) return 0;
    return LineStart(k + 1) - lineStarts_[k];
}

int TextBuffer::LineLastOffset(int k) const {
    if (k + 1 >= LineCount()) return Length();
    const int next = LineStart(k + 1);
    return std::max(0, next - std::max(1, BreakLengthBefore(next)));
}

int TextBuffer::BreakLengthBefore(int offset) const {
    if (offset <= 0 || offset > Length()) return 0;
    const char last = (*text_)[static_cast<std::size_t>(offset - 1)];
    if (last == '\r') return 1;
    if (last != '\n') return 0;
    return offset >= 2 && (*text_)[static_cast<std::size_t>(offset - 2)] == '\r' ? 2 : 1;
}

bool TextBuffer::InsideBreak(int offset) const {
    return offset > 0 && offset < Length() &&
           (*text_)[static_cast<std::size_t>(offset - 1)] == '\r' &&
           (*text_)[static_cast<std::size_t>(offset)] == '\n';
}

int TextBuffer::OffsetInLine(int k, int x) const {
    if (k < 0 || k >= LineCount()) return -1;
    const int end = LineStart(k + 1);
    int left = 0;
    for (int i = lineStarts_[k]; i < end; ++i) {
        const int g = Width(static_cast<unsigned char>((*text_)[static_cast<std::size_t>(i)]));
        if (x >= left && x < left + g) return i;
        left += g;
    }
    return LineLastOffset(k);
}

int TextBuffer::ColumnPixels(int k, int offset) const {
    int x = 0;
    const int end = std::min(offset, Length());
    for (int i = LineStart(k); i < end; ++i) {
        x += Advance(static_cast<unsigned char>((*text_)[static_cast<std::size_t>(i)]));
    }
    return x;
}

int TextBuffer::WordLeft(int offset) const {
    int i = std::clamp(offset, 0, Length());
    while (i > 0 && IsWordBreak((*text_)[static_cast<std::size_t>(i - 1)])) --i;
    while (i > 0 && !IsWordBreak((*text_)[static_cast<std::size_t>(i - 1)])) --i;
    return i;
}

int TextBuffer::WordRight(int offset) const {
    const int length = Length();
    int i = std::clamp(offset, 0, length);
    while (i < length && IsWordBreak((*text_)[static_cast<std::size_t>(i)])) ++i;
    while (i < length && !IsWordBreak((*text_)[static_cast<std::size_t>(i)])) ++i;
    // The extra step passes one separator: in "ab cd", 0 goes to 3. In "ab\r\ncd" 3 lies between
    // CR and LF, so the result is 4.
    i = std::min(i + 1, length);
    return InsideBreak(i) ? i + 1 : i;
}

}  // namespace tarn
