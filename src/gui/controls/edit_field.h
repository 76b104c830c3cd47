#pragma once

#include <string>
#include <string_view>

#include "gui/controls/text_control.h"
#include "gui/controls/text_edit_history.h"

namespace tarn {

// A one-line text field: a caret (Left, Right, Home, End, Ctrl for words), a
// selection (Shift with those keys, a mouse drag, a double click for a word,
// Ctrl+A for all), typing that replaces the selection, Delete and Backspace
// at the caret, the clipboard (Ctrl+C, Ctrl+X, Ctrl+V) and undo (Ctrl+Z,
// Ctrl+Y, Ctrl+Shift+Z). It takes characters 32..127 only and at most Limit
// of them when Limit is not 0. A text wider than the field scrolls to keep
// the caret in view; coming in by Tab selects the whole text.
class EditField : public TextControl {
public:
    EditField();
    int TypeId() const override { return kTypeEditField; }
    bool Paint() override;
    void OnChar(const KeyEvent& character) override;
    void OnKeyDown(const KeyEvent& key) override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnMouseMove(const MouseEvent& move) override;
    void OnDoubleClick() override;
    // Replaces the text, puts the caret at its end and forgets the undo steps.
    void SetText(const char* text) override;
    using TextControl::SetText;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Moves the caret and the selection's other end (clamped to the text).
    void Select(int anchor, int caret);
    void SelectAll() { Select(0, static_cast<int>(Text.size())); }
    int SelectionStart() const { return Anchor < Caret ? Anchor : Caret; }
    int SelectionEnd() const { return Anchor < Caret ? Caret : Anchor; }
    std::string SelectedText() const;
    // Replaces the selection with the characters of text the field takes, as
    // many as the limit leaves room for; one undo step. False when nothing
    // changed.
    bool ReplaceSelection(std::string_view text);
    // The offset whose gap lies nearest to x (control pixels), scroll included.
    int OffsetAt(int x) const;

    // Shown once per character instead of the text when not 0; such a field
    // never gives its text to the clipboard.
    char PasswordChar = 0;
    int32_t Anchor = 0;
    int32_t Caret = 0;
    // Pixels of the shown text scrolled out on the left.
    int32_t ScrollX = 0;

private:
    std::string Shown() const;
    // Pixel position of an offset in the shown text, from its first character.
    int PixelsBefore(int offset) const;
    int BoxWidth() const { return Width - 8; }
    void ClampSelection();
    void KeepCaretVisible();
    // Scrolls just far enough for the caret to show.
    void UpdateScroll();
    bool Edit(int position, int count, std::string_view text, TextEditKind kind);
    void ApplyEdit(const TextEdit& edit, bool undo);
    void MoveCaret(int caret, bool extend);
    int WordStart(int offset) const;
    int WordEnd(int offset) const;

    TextUndoHistory history_{[this](const TextEdit& edit, bool undo) { ApplyEdit(edit, undo); }};
};

EditField* CreateEditField(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
