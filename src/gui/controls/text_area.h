#pragma once

#include <string>
#include <vector>

#include "gui/controls/text_buffer.h"
#include "gui/controls/text_control.h"

namespace tarn {

class HScrollBar;
class VScrollBar;

// A multi-line text editor: caret, selection by mouse or Shift+keys, the
// toolkit clipboard, word wrapping (without a horizontal scroll bar) or free
// horizontal scrolling (with one), and an optional length limit. Lines end
// with a carriage return (13). Text and TextLength always hold the content.
class TextArea : public TextControl {
public:
    TextArea();
    int TypeId() const override { return kTypeTextArea; }
    bool Paint() override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnKeyDown(int virtualKey) override;
    void OnChar(int character) override;
    void OnResize() override;
    void SetText(const char* text) override;
    using TextControl::SetText;
    virtual bool Create(Control* parent, int x, int y, int width, int height, bool noHScroll);

    // Replaces the selection with text; false (nothing changed) for none or
    // when the text would pass Limit.
    bool Insert(const char* text);

    int LineOf(int offset) const { return buffer_.LineOf(offset); }
    int LineStartAt(int offset) const { return buffer_.LineStartAt(offset); }
    int LineStart(int k) const { return buffer_.LineStart(k); }
    int LineLength(int k) const { return buffer_.LineLength(k); }
    int LineCount() const { return buffer_.LineCount(); }
    const std::vector<int>& LineStarts() const { return buffer_.LineStarts(); }
    std::size_t Capacity() const { return buffer_.Capacity(); }

    // The offset under a point of the control, or -1 outside the text box.
    int OffsetAt(int x, int y) const;
    void EnsureCaretVisible();

    int SelectionStart() const { return Anchor < Caret ? Anchor : Caret; }
    int SelectionEnd() const { return Anchor < Caret ? Caret : Anchor; }
    int LineHeight() const;

    int32_t Anchor = 0;
    int32_t Caret = 0;
    int32_t VisibleLines = 1;
    int32_t TextWidth = 0;
    int32_t TextHeight = 0;
    HScrollBar* HScroll = nullptr;
    VScrollBar* VScroll = nullptr;

private:
    class FontMetrics : public GlyphMetrics {
    public:
        explicit FontMetrics(const TextArea& area) : area_(area) {}
        int CharWidth(unsigned char c) const override;
        int CharSpacing() const override;

    private:
        const TextArea& area_;
    };

    // Re-reads the layout rules and the text length after a change.
    void ApplyLayout();
    void SyncAfterEdit();
    void UpdateScrollRange();
    void FinishCaretMove(bool extend);
    bool Replace(int position, int count, const std::string& text);
    // Tab over a selection of several lines with a horizontal scroll bar.
    bool IndentSelectedLines();

    FontMetrics metrics_{*this};
    TextBuffer buffer_{Text};
};

TextArea* CreateTextArea(Control* parent, int x, int y, int width, int height, bool noHScroll);

}  // namespace tarn
