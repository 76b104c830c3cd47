/*
 * Implements a one-line text field: editing, selection, clipboard, undo, scrolling and painting.
 * Keys and characters arrive separately: OnKeyDown handles movement, Delete and the undo
 * shortcuts, OnChar handles typed characters and control codes. User changes to the text go
 * through Edit, which records them in history_; undo and redo come back through ApplyEdit, which
 * changes Text without recording. Anchor and Caret are offsets into Text, equal when nothing is
 * selected, and are clamped before use because Text can be changed from outside.
 */
#include "gui/controls/edit_field.h"

#include <algorithm>
#include <limits>
#include <string>

#include "gui/controls/clipboard_text.h"
#include "gui/controls/control_state.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/style.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

// Takes an int so that callers can pass a byte widened through unsigned char; bytes from 128 up
// then stay positive and fail the upper bound.
bool TakesCharacter(int c) {
    return c >= 32 && c <= 127;
}

bool IsSpace(char c) {
    return c == ' ';
}

}  // namespace

EditField::EditField() {
    const Style& style = GetStyle();
    TextColour = style.EditTextColour;
    TextBackColour = style.EditSelectionColour;
    FillColour = style.EditFillColour;
    // Font can still end up null when the style has neither font, which is why the measuring and
    // painting code checks it.
    Font = style.EditFont ? style.EditFont : style.DefaultFont;
}

bool EditField::Create(Control* parent, int x, int y, int width, int height) {
    // The tab stop flag is what RouteCharacter looks for when Tab picks the next control.
    return CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker);
}

void EditField::SetText(const char* text) {
    TextControl::SetText(text);
    Anchor = Caret = static_cast<int32_t>(Text.size());
    ScrollX = 0;
    // Recorded steps hold positions in the old text and would be applied at the wrong places in
    // the new one.
    history_.Clear();
    KeepCaretVisible();
}

void EditField::ClampSelection() {
    // Owners may change Text directly; the caret never points past it.
    const int length = static_cast<int>(Text.size());
    Anchor = std::clamp<int32_t>(Anchor, 0, length);
    Caret = std::clamp<int32_t>(Caret, 0, length);
    TextLength = length;
}

void EditField::Select(int anchor, int caret) {
    Anchor = anchor;
    Caret = caret;
    ClampSelection();
    // Ends the current undo step, so typing after a move of the caret does not join the typing
    // before it.
    history_.CloseStep();
    KeepCaretVisible();
}

std::string EditField::SelectedText() const {
    const int length = static_cast<int>(Text.size());
    // A const method cannot call ClampSelection, so the offsets are limited here on local copies.
    const int start = std::clamp(SelectionStart(), 0, length);
    const int end = std::clamp(SelectionEnd(), start, length);
    return Text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// The mask has as many characters as Text, so an offset means the same place in both.
std::string EditField::Shown() const {
    return PasswordChar ? std::string(Text.size(), PasswordChar) : Text;
}

int EditField::PixelsBefore(int offset) const {
    if (!Font) return 0;
    const std::string shown = Shown();
    const int end = std::clamp(offset, 0, static_cast<int>(shown.size()));
    // Measures the prefix as a whole; an offset of 0 gives an empty string, the left edge of the
    // text.
    return Font->MeasureText(shown.substr(0, static_cast<std::size_t>(end)).c_str());
}

void EditField::KeepCaretVisible() {
    Invalidate();
    UpdateScroll();
}

// With a Width of 108 the box is 98 pixels: a caret at pixel 150 moves ScrollX from 0 to 52. If
// the text then shrinks to 120 pixels, the last clamp brings ScrollX down to 22, so the text fills
// the box again.
void EditField::UpdateScroll() {
    if (!Font) return;
    // Two pixels of room for the caret itself at the right edge.
    const int box = std::max(1, BoxWidth() - 2);
    const int caretX = PixelsBefore(Caret);
    if (caretX - ScrollX > box) ScrollX = caretX - box;
    if (caretX < ScrollX) ScrollX = caretX;
    // No empty space on the right while text lies scrolled out on the left.
    const int textWidth = PixelsBefore(static_cast<int>(Text.size()));
    ScrollX = std::clamp(ScrollX, 0, std::max(0, textWidth - box));
}

int EditField::OffsetAt(int x) const {
    if (!Font) return 0;
    const std::string shown = Shown();
    // Undoes what Paint does to place the text: 4 pixels of inset on the left, minus the scroll.
    const int target = x - 4 + ScrollX;
    int left = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int advance = Font->MeasureText(std::string(1, shown[i]).c_str());
        // The middle of a character divides its two gaps. With characters 8 pixels wide, a target
        // of 11 gives offset 1 and a target of 12 gives offset 2.
        if (target < left + advance / 2) return static_cast<int>(i);
        left += advance;
    }
    return static_cast<int>(shown.size());
}

// Skips spaces to the left first, then the word before them: in "one two " offset 8 goes to 4, the
// start of "two".
int EditField::WordStart(int offset) const {
    int i = std::clamp(offset, 0, static_cast<int>(Text.size()));
    while (i > 0 && IsSpace(Text[static_cast<std::size_t>(i - 1)])) --i;
    while (i > 0 && !IsSpace(Text[static_cast<std::size_t>(i - 1)])) --i;
    return i;
}

// Runs past the rest of the word and the spaces after it, so it stops at the start of the next
// word: in "one two" offset 0 goes to 4.
int EditField::WordEnd(int offset) const {
    const int length = static_cast<int>(Text.size());
    int i = std::clamp(offset, 0, length);
    while (i < length && !IsSpace(Text[static_cast<std::size_t>(i)])) ++i;
    while (i < length && IsSpace(Text[static_cast<std::size_t>(i)])) ++i;
    return i;
}

// Replaces count characters at position and records the change for undo. Returns false, with text
// and history untouched, for a range outside the text or a change that neither removes nor inserts
// anything. The caret ends up behind the inserted text with nothing selected.
bool EditField::Edit(int position, int count, std::string_view text, TextEditKind kind) {
    const int length = static_cast<int>(Text.size());
    if (position < 0 || count < 0 || position + count > length) return false;
    TextEdit edit;
    edit.Kind = kind;
    // Taken before the caret moves, so that undo can bring back the old selection; the removed
    // characters are likewise copied before Text is changed.
    edit.Before = {Anchor, Caret};
    TextChange change{
        position, Text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count)),
        std::string(text)};
    if (change.Removed.empty() && change.Inserted.empty()) return false;
    Text.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(count), text);
    Anchor = Caret = position + static_cast<int>(text.size());
    TextLength = static_cast<int32_t>(Text.size());
    edit.After = {Anchor, Caret};
    edit.Changes.push_back(std::move(change));
    history_.Record(std::move(edit));
    KeepCaretVisible();
    return true;
}

bool EditField::ReplaceSelection(std::string_view text) {
    ClampSelection();
    std::string taken;
    // Characters the field does not take are dropped and the rest kept, so a pasted "a", line
    // break, "b" goes in as "ab".
    for (char c : text) {
        if (TakesCharacter(static_cast<unsigned char>(c))) taken += c;
    }
    const int start = SelectionStart();
    const int count = SelectionEnd() - start;
    // A character goes in when what stays is empty, or below the limit.
    const int remaining = static_cast<int>(Text.size()) - count;
    std::size_t room = std::numeric_limits<std::size_t>::max();
    // The selection counts as already gone: with a Limit of 5, five characters in the field and
    // two of them selected, three remain and there is room for two. A text already over the limit
    // gives a negative difference, which becomes 0.
    if (Limit != 0)
        room = static_cast<std::size_t>(std::max(remaining == 0 ? 1 : 0, Limit - remaining));
    if (taken.size() > room) taken.resize(room);
    // An empty text is how Delete and Backspace remove a selection, so it counts as nothing to do
    // just when nothing is selected either.
    if (taken.empty() && count == 0) return false;
    // One character typed joins the run of typing before it, also when it
    // replaced a selection; a longer text is a step of its own.
    TextEditKind kind = TextEditKind::Insert;
    if (taken.empty()) kind = TextEditKind::DeleteSelection;
    if (taken.size() == 1) kind = TextEditKind::Typing;
    const bool changed = Edit(start, count, taken, kind);
    // A typed character leaves its step open, so that the next one can join it.
    if (changed && kind != TextEditKind::Typing) history_.CloseStep();
    return changed;
}

void EditField::ApplyEdit(const TextEdit& edit, bool undo) {
    if (undo) {
        // Changes are taken back last to first, because the position of a later change refers to
        // the text as the earlier ones left it.
        for (auto it = edit.Changes.rbegin(); it != edit.Changes.rend(); ++it)
            Text.replace(static_cast<std::size_t>(it->Position), it->Inserted.size(), it->Removed);
    } else {
        for (const TextChange& change : edit.Changes)
            Text.replace(static_cast<std::size_t>(change.Position), change.Removed.size(),
                         change.Inserted);
    }
    const TextSelection& selection = undo ? edit.Before : edit.After;
    Anchor = selection.Anchor;
    Caret = selection.Caret;
    ClampSelection();
    KeepCaretVisible();
}

// Callers may pass an offset one past either end: Left at the start asks for -1 and is clamped to
// 0. With extend the Anchor stays put, which makes or grows the selection.
void EditField::MoveCaret(int caret, bool extend) {
    Caret = caret;
    if (!extend) Anchor = Caret;
    ClampSelection();
    history_.CloseStep();
    KeepCaretVisible();
}

void EditField::OnKeyDown(const KeyEvent& key) {
    ClampSelection();
    const int virtualKey = key.Key;
    const bool shift = key.Shift;
    const bool ctrl = key.Ctrl;
    const int length = static_cast<int>(Text.size());
    const bool selected = Anchor != Caret;
    switch (virtualKey) {
        case platform::kKeyHome:
            MoveCaret(0, shift);
            return;
        case platform::kKeyEnd:
            MoveCaret(length, shift);
            return;
        case platform::kKeyLeft:
            if (ctrl) {
                MoveCaret(WordStart(Caret), shift);
            } else if (selected && !shift) {
                MoveCaret(SelectionStart(), false);  // a selection collapses to its start
            } else {
                MoveCaret(Caret - 1, shift);
            }
            return;
        case platform::kKeyRight:
            if (ctrl) {
                MoveCaret(WordEnd(Caret), shift);
            } else if (selected && !shift) {
                MoveCaret(SelectionEnd(), false);
            } else {
                MoveCaret(Caret + 1, shift);
            }
            return;
        case platform::kKeyDelete:
            if (selected) {
                ReplaceSelection("");
            } else if (Caret < length) {
                Edit(Caret, 1, "", TextEditKind::DeleteForward);
            }
            return;
        // Without Ctrl the letter keys do nothing here; the letter itself arrives through OnChar.
        case 'A':
            if (ctrl) Select(0, length);
            return;
        case 'Z':
        case 'Y':
            if (!ctrl) return;
            if (virtualKey == 'Z' && !shift) {
                history_.Undo();
            } else {
                history_.Redo();
            }
            return;
        default:
            return;
    }
}

void EditField::OnChar(const KeyEvent& event) {
    ClampSelection();
    const int character = event.Key;
    switch (character) {
        case 8:  // Backspace
            if (Anchor != Caret) {
                ReplaceSelection("");
            } else if (Caret > 0) {
                Edit(Caret - 1, 1, "", TextEditKind::DeleteBack);
            }
            return;
        case 9:  // the focus came in by Tab: typing replaces the whole text
            // RouteCharacter passes the Tab on to the control it has just moved the focus to,
            // which is how it arrives here.
            SelectAll();
            return;
        case 3:  // Ctrl+C
            if (!PasswordChar && Anchor != Caret) PutOnClipboard(SelectedText());
            return;
        case 24:  // Ctrl+X
            if (PasswordChar || Anchor == Caret) return;
            PutOnClipboard(SelectedText());
            // Calls Edit directly so that the step is recorded as a cut, which ReplaceSelection
            // would not do.
            Edit(SelectionStart(), SelectionEnd() - SelectionStart(), "", TextEditKind::Cut);
            history_.CloseStep();
            return;
        case 22:  // Ctrl+V
            ReplaceSelection(ClipboardPasteText());
            return;
        default:
            break;
    }
    if (TakesCharacter(character)) {
        const char one = static_cast<char>(character);
        ReplaceSelection(std::string_view(&one, 1));
    }
}

void EditField::OnMouseDown(const MouseEvent& press) {
    if (press.Button != kMouseLeft) return;
    // Shift keeps the Anchor, so a Shift click selects from there to the pointer.
    MoveCaret(OffsetAt(press.X), press.Shift);
}

void EditField::OnMouseMove(const MouseEvent& move) {
    if (!move.LeftHeld) return;
    // A drag that began in another control must not change the selection here.
    if (GetControlState().Pressed.Get() != this) return;
    // A drag past either edge scrolls: the caret follows the pointer.
    MoveCaret(OffsetAt(move.X), true);
}

void EditField::OnDoubleClick() {
    ClampSelection();
    if (PasswordChar) {
        SelectAll();  // a masked text shows no words
        return;
    }
    const int length = static_cast<int>(Text.size());
    int start = Caret;
    int end = Caret;
    const auto word = [&](int i) {
        return i >= 0 && i < length && !IsSpace(Text[static_cast<std::size_t>(i)]);
    };
    // Looking at the character before the caret as well lets a double click at the end of a word
    // select it: in "one two" a caret at 3 selects 0 to 3. Between two spaces nothing is selected.
    if (!word(start) && !word(start - 1)) return;
    while (word(start - 1)) --start;
    while (word(end)) ++end;
    Select(start, end);
}

bool EditField::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, HasFocus() ? 3 : 4)) return false;
    if (!Font) return true;
    ClampSelection();
    // Text or the size may have changed since the last edit, so the scroll is worked out again
    // before drawing.
    UpdateScroll();
    const std::string shown = Shown();
    const bool focused = GetFocus() == this;
    const int selectionStart = SelectionStart();
    const int selectionEnd = SelectionEnd();
    // The clip, TransparentText and TextColour are borrowed for drawing and put back below;
    // TextColour is also the field's own setting, so leaving it changed would recolour later
    // paints.
    const int32_t saved[4] = {ClipX, ClipY, ClipWidth, ClipHeight};
    SetClip(4, 4, BoxWidth(), Height - 8);
    const int textY = 4 + (Height - 8 - Font->Height) / 2;
    const uint32_t savedTransparent = TransparentText;
    const uint32_t savedColour = TextColour;
    // Selected characters are drawn white on the selection colour, so they
    // stay readable on its dark background.
    const uint32_t selectedColour = ConvertColour(0x00FFFFFF);
    // Starts left of the box when the text is scrolled; the clip cuts off what lies outside it.
    int x = 4 - ScrollX;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const bool selected = focused && i >= selectionStart && i < selectionEnd;
        TransparentText = selected ? 0 : 1;
        TextColour = selected ? selectedColour : savedColour;
        x = DrawChar(static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]), x, textY);
    }
    TransparentText = savedTransparent;
    TextColour = savedColour;
    bool ok = true;
    // The caret is 2 pixels wide, the room UpdateScroll keeps free at the right edge.
    if (focused) ok = FillRect(4 + PixelsBefore(Caret) - ScrollX, 4, 2, Height - 8, 0);
    SetClip(saved[0], saved[1], saved[2], saved[3]);
    return ok;
}

EditField* CreateEditField(Control* parent, int x, int y, int width, int height) {
    return BuildControl<EditField>(
        [&](EditField* field) { return field->Create(parent, x, y, width, height); });
}

}  // namespace tarn
