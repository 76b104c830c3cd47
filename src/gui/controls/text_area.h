#pragma once

#include <string>
#include <vector>

#include "gui/controls/text_buffer.h"
#include "gui/controls/text_control.h"
#include "gui/controls/text_edit_history.h"

namespace tarn {

class HScrollBar;
class VScrollBar;

// A multi-line text editor: caret, selection by mouse or Shift+keys, the
// clipboard, word wrapping (without a horizontal scroll bar) or free
// horizontal scrolling (with one), an optional length limit and undo (Ctrl+Z,
// Ctrl+Y, Ctrl+Shift+Z). Lines end with a carriage return (13), the break
// Enter types; CR LF and LF alone break lines too and stay as they are. Text and
// TextLength always hold the content. Copied text goes to the toolkit's
// clipboard and, where the back end has one, to the desktop's; pasting takes
// the desktop's text when there is some.
class TextArea : public TextControl {
public:
    TextArea();
    int TypeId() const override { return kTypeTextArea; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnMouseMove(const MouseEvent& move) override;
    void OnKeyDown(const KeyEvent& key) override;
    void OnChar(const KeyEvent& character) override;
    void OnResize() override;
    void SetText(const char* text) override;
    using TextControl::SetText;
    virtual bool Create(Control* parent, int x, int y, int width, int height, bool noHScroll);

    // Replaces the selection with text; false (nothing changed) for none or
    // when the text would pass Limit. Recorded in the history as one step.
    bool Insert(const char* text);

    // The history edits are recorded in: the area's own, or one given by an
    // owner (none gives the own one back). SetText clears it.
    void SetHistory(TextHistory* history) { history_ = history ? history : &ownHistory_; }
    TextHistory& History() { return *history_; }
    // Puts an edit's text and selection back (undo) or makes it again.
    void ApplyEdit(const TextEdit& edit, bool undo);

    int LineOf(int offset) const { return buffer_.LineOf(offset); }
    int LineStartAt(int offset) const { return buffer_.LineStartAt(offset); }
    int LineStart(int k) const { return buffer_.LineStart(k); }
    int LineLength(int k) const { return buffer_.LineLength(k); }
    // Where line k's characters end, before its line break.
    int LineLastOffset(int k) const { return buffer_.LineLastOffset(k); }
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
    bool Replace(int position, int count, std::string_view text);
    // Replaces [position, position + count) with text, puts the caret after
    // it and records the edit; false when refused (Limit) or invalid.
    bool Edit(int position, int count, std::string_view text, TextEditKind kind);
    bool ReplaceSelection(std::string_view text, TextEditKind kind);
    // Tab over a selection of several lines with a horizontal scroll bar.
    bool IndentSelectedLines();
    void CopySelection();

    FontMetrics metrics_{*this};
    TextBuffer buffer_{Text};
    TextUndoHistory ownHistory_{[this](const TextEdit& edit, bool undo) { ApplyEdit(edit, undo); }};
    TextHistory* history_ = &ownHistory_;
};

TextArea* CreateTextArea(Control* parent, int x, int y, int width, int height, bool noHScroll);

}  // namespace tarn
