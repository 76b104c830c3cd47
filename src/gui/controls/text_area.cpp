/*
 * Edits multi-line text held in buffer_ and draws its visible lines; Anchor and Caret are offsets
 * that bound the selection. Keys and characters end in Edit, which checks the limit, changes the
 * buffer through Replace and records the step in history_. ApplyEdit replays a recorded step in
 * either direction without recording it again. After each buffer change SyncAfterEdit must refresh
 * TextLength and the scroll range. The scroll bars hold the view position: the first visible line
 * in VScroll, a pixel offset in HScroll.
 */
#include "gui/controls/text_area.h"

#include <algorithm>
#include <cstring>

#include "gui/controls/clipboard_text.h"
#include "gui/controls/control_state.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/style.h"
#include "platform/window/platform_window.h"

namespace tarn {

namespace {

constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
constexpr const char* kIndent = "   ";

}  // namespace

int TextArea::FontMetrics::CharWidth(unsigned char c) const {
    // Without a font each character measures 0, so the layout can still run.
    return area_.Font ? area_.Font->CharWidth(c) : 0;
}

int TextArea::FontMetrics::CharSpacing() const {
    return area_.Font ? area_.Font->CharSpacing : 0;
}

TextArea::TextArea() {
    const Style& style = GetStyle();
    TextColour = style.EditTextColour;
    TextBackColour = style.EditSelectionColour;
    FillColour = style.EditFillColour;
    Font = style.EditFont ? style.EditFont : style.DefaultFont;
}

bool TextArea::Create(Control* parent, int x, int y, int width, int height, bool noHScroll) {
    if (!CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker)) {
        return false;
    }
    // The 19 pixels are the 16-pixel bar and the 3-pixel border: at width 200 the bar spans 181 to
    // 197.
    VScroll = CreateVScrollBar(this, Width - 19, 3, 16, Height - 6);
    if (!VScroll) return false;
    if (!noHScroll) {
        HScroll = CreateHScrollBar(this, 3, Height - 19, Width - 22, 16);
        if (!HScroll) return false;
    }
    // Run once both bars exist, since their presence decides the text height, the scroll ranges
    // and the layout.
    OnResize();
    return true;
}

int TextArea::LineHeight() const {
    // At least 1, because OnResize divides by it.
    return Font && Font->Height > 0 ? Font->Height : 1;
}

void TextArea::ApplyLayout() {
    // The layout depends on the text width and on whether there is a horizontal bar, so it is set
    // again before each change of the text.
    buffer_.SetLayout(&metrics_, HScroll == nullptr, TextWidth);
}

void TextArea::OnResize() {
    // Text runs from the 3-pixel border to the vertical bar: at width 200 that is 3 to 181, or 178
    // pixels.
    TextWidth = Width - 22;
    TextHeight = HScroll ? Height - 22 : Height - 6;
    // Only whole lines count: 94 pixels with a 16-pixel font give 5. The minimum of 1 keeps a very
    // low area usable.
    VisibleLines = std::max(1, TextHeight / LineHeight());
    if (VScroll) {
        VScroll->Resize(16, TextHeight);
        VScroll->Move(Width - 19, 3);
        VScroll->SetMin(0);
        // A maximum of 0 also pulls the value back to 0, so a resize scrolls to the first line.
        // SyncAfterEdit sets the real range at the end.
        VScroll->SetMax(0);
        VScroll->SetSmallStep(1);
        // A page keeps one line of the old view: 5 visible lines move by 4. With one visible line
        // the 0 passed here becomes 1.
        VScroll->SetPageStep(VisibleLines - 1);
    }
    if (HScroll) {
        HScroll->Resize(TextWidth, 16);
        HScroll->Move(3, Height - 19);
        HScroll->SetMin(0);
        HScroll->SetMax(10000);
        HScroll->SetSmallStep(Font ? Font->CharWidth('A') : 1);
        HScroll->SetPageStep(TextWidth);
    }
    // The lines follow the new width (the caret and selection stay).
    ApplyLayout();
    const int anchor = Anchor;
    const int caret = Caret;
    const std::string text = Text;
    buffer_.SetText(text);
    // The offsets are kept but held inside the text, so later lookups start from a valid position.
    Anchor = std::min(anchor, buffer_.Length());
    Caret = std::min(caret, buffer_.Length());
    SyncAfterEdit();
}

void TextArea::SyncAfterEdit() {
    TextLength = buffer_.Length();
    UpdateScrollRange();
}

void TextArea::UpdateScrollRange() {
    // The value is the top line, so the last page is the limit: 12 lines with 5 visible give 7,
    // and text that fits gives 0.
    if (VScroll) VScroll->SetMax(std::max(0, buffer_.LineCount() - VisibleLines));
}

void TextArea::SetText(const char* text) {
    ApplyLayout();
    buffer_.SetText(text ? std::string_view(text) : std::string_view());
    SyncAfterEdit();
    if (VScroll) VScroll->SetValue(0);
    if (HScroll) HScroll->SetValue(0);
    Anchor = 0;
    Caret = 0;
    // Recorded steps hold offsets into the old text and would damage the new one if replayed.
    history_->Clear();
    Invalidate();
}

bool TextArea::Replace(int position, int count, std::string_view text) {
    ApplyLayout();
    // The lowest level of editing: neither the selection nor the history is touched, so callers
    // must take care of both.
    if (!buffer_.Replace(position, count, text)) return false;
    SyncAfterEdit();
    return true;
}

bool TextArea::Edit(int position, int count, std::string_view text, TextEditKind kind) {
    // The limit counts the whole current text, selection included; removing
    // text is never refused.
    if (Limit > 0 && !text.empty() &&
        static_cast<std::size_t>(TextLength) + text.size() > static_cast<std::size_t>(Limit)) {
        return false;
    }
    // Checked before substr, which throws when the position lies beyond the end.
    if (position < 0 || count < 0 || position + count > TextLength) return false;
    TextEdit edit;
    edit.Kind = kind;
    edit.Before = {Anchor, Caret};
    // The removed text is copied before Replace discards it, because undo has to put it back.
    TextChange change{
        position, Text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count)),
        std::string(text)};
    if (!Replace(position, count, text)) return false;
    // The selection collapses behind the new text: inserting 3 characters at 4 puts both ends at
    // 7.
    Anchor = Caret = position + static_cast<int>(text.size());
    edit.After = {Anchor, Caret};
    // An edit that neither removes nor inserts anything leaves no step in the history.
    if (!change.Removed.empty() || !change.Inserted.empty()) {
        edit.Changes.push_back(std::move(change));
        history_->Record(std::move(edit));
    }
    EnsureCaretVisible();
    return true;
}

bool TextArea::ReplaceSelection(std::string_view text, TextEditKind kind) {
    const int position = SelectionStart();
    // With no selection the count is 0 and this is a plain insertion.
    return Edit(position, SelectionEnd() - position, text, kind);
}

bool TextArea::Insert(const char* text) {
    if (!text) return false;
    // An empty string deletes the selection, as Edit exempts it from the limit.
    return ReplaceSelection(text, TextEditKind::Insert);
}

void TextArea::ApplyEdit(const TextEdit& edit, bool undo) {
    if (undo) {
        // Changes are undone last to first, because each position refers to the text as the
        // earlier changes left it. Inserted and Removed swap roles.
        for (auto it = edit.Changes.rbegin(); it != edit.Changes.rend(); ++it)
            Replace(it->Position, static_cast<int>(it->Inserted.size()), it->Removed);
    } else {
        for (const TextChange& change : edit.Changes)
            Replace(change.Position, static_cast<int>(change.Removed.size()), change.Inserted);
    }
    const TextSelection& selection = undo ? edit.Before : edit.After;
    // Clamped so that a stored selection cannot point outside the present text.
    Anchor = std::clamp(selection.Anchor, 0, static_cast<int>(TextLength));
    Caret = std::clamp(selection.Caret, 0, static_cast<int>(TextLength));
    EnsureCaretVisible();
}

bool TextArea::IndentSelectedLines() {
    const int start = SelectionStart();
    const int end = SelectionEnd();
    const int first = LineOf(start);
    int last = LineOf(end);
    if (last > first && end == LineStart(last)) --last;  // the selection stops at that line's start
    const int count = last - first + 1;
    // The 3 must match the length of kIndent, or the limit test and the new selection end would be
    // wrong.
    const int added = 3 * count;
    // Tested once for the whole block, so the limit cannot leave just some of the lines indented.
    if (Limit > 0 && TextLength + added > Limit) return false;
    TextEdit edit;
    edit.Kind = TextEditKind::Indent;
    edit.Before = {Anchor, Caret};
    // From the bottom up, so the starts of the lines above stay valid.
    for (int k = last; k >= first; --k) {
        const int at = LineStart(k);
        if (Replace(at, 0, kIndent)) edit.Changes.push_back(TextChange{at, std::string(), kIndent});
    }
    const int newStart = LineStart(first);
    // Each insertion lies at or before the old end, so the end moves by the full amount. A
    // selection from 2 to 9 over lines starting at 0 and 6 becomes 0 to 15.
    const int newEnd = end + added;
    // Keeps the selection's direction, so extending it afterwards still moves the same end.
    if (Caret < Anchor) {
        Caret = newStart;
        Anchor = newEnd;
    } else {
        Anchor = newStart;
        Caret = newEnd;
    }
    edit.After = {Anchor, Caret};
    history_->Record(std::move(edit));
    history_->CloseStep();
    EnsureCaretVisible();
    return true;
}

void TextArea::CopySelection() {
    PutOnClipboard(
        buffer_.Text().substr(static_cast<std::size_t>(SelectionStart()),
                              static_cast<std::size_t>(SelectionEnd() - SelectionStart())));
}

void TextArea::EnsureCaretVisible() {
    Invalidate();
    const int line = LineOf(Caret);
    if (VScroll) {
        if (line >= VScroll->Value + VisibleLines) VScroll->SetValue(line - VisibleLines + 1);
        if (line < VScroll->Value) VScroll->SetValue(line);
    }
    if (HScroll) {
        const int x = buffer_.ColumnPixels(line, Caret);
        const int a = Font ? Font->CharWidth('A') : 0;
        // Leaves room for one 'A' to the right of the caret: at x 300 with width 178 and an 'A' of
        // 8 pixels, the view moves to 130.
        if (x > HScroll->Value + TextWidth - a) HScroll->SetValue(x + a - TextWidth);
        if (x < HScroll->Value) HScroll->SetValue(x);
    }
}

int TextArea::OffsetAt(int x, int y) const {
    // Positions outside the text give -1, which callers must test before using it as an offset.
    if (x < 0 || x > TextWidth || y < 0 || y > TextHeight) return -1;
    if (!Font || Font->Height == 0) return -1;
    if (HScroll) x += HScroll->Value;
    const int first = VScroll ? VScroll->Value : 0;
    const int line = std::min(y / Font->Height + first, buffer_.LineCount() - 1);
    return buffer_.OffsetInLine(line, x);
}

bool TextArea::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, HasFocus() ? 3 : 4)) return false;
    const int first = VScroll ? VScroll->Value : 0;
    // Nothing can be drawn as text here, but background and frame are done, so this counts as
    // success.
    if (first < 0 || first >= buffer_.LineCount() || !Font) return true;

    // Keeps partly scrolled characters off the border and the scroll bars. The full clip is
    // restored before returning.
    SetClip(3, 3, TextWidth, TextHeight);
    const int lineHeight = LineHeight();
    const bool focused = GetFocus() == this;
    const int selectionStart = SelectionStart();
    const int selectionEnd = SelectionEnd();
    const int left = 3 - (HScroll ? HScroll->Value : 0);
    const uint32_t savedTransparent = TransparentText;
    const int length = buffer_.Length();
    const std::string& text = buffer_.Text();

    int x = left;
    int y = 3;
    int nextLine = first + 1;
    int started = 0;
    bool ok = true;
    // Runs one step past the last character so that a caret at the end of the text is drawn too.
    for (int i = buffer_.LineStart(first); ok && i <= length; ++i) {
        if (nextLine < buffer_.LineCount() && i == buffer_.LineStart(nextLine)) {
            // The first line is not counted in started, so with 5 visible lines the loop stops at
            // the start of the sixth.
            if (++started >= VisibleLines) break;
            ++nextLine;
            x = left;
            y += lineHeight;
        }
        // Skips the part of a line beyond the right edge, yet keeps stepping so that the next line
        // start is still noticed.
        if (x - 3 >= TextWidth) continue;
        const int charLeft = x;
        if (i < length) {
            // Transparent drawing is switched off for the selected characters, and the selection
            // shows only while the area has the focus.
            TransparentText = focused && i >= selectionStart && i < selectionEnd ? 0 : 1;
            x = DrawChar(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), x, y);
        }
        // Drawn after its character at that character's left edge, so the character cannot cover
        // it.
        if (focused && i == Caret) ok = FillRect(charLeft, y, 2, lineHeight, 0);
    }
    TransparentText = savedTransparent;
    SetClip(0, 0, Width, Height);
    return ok;
}

void TextArea::OnMouseDown(const MouseEvent& press) {
    if (press.Button != kMouseLeft) return;
    const int offset = OffsetAt(press.X, press.Y);
    // A press outside the text leaves caret and selection as they are.
    if (offset >= 0) {
        Anchor = Caret = offset;
        history_->CloseStep();
        Invalidate();
    }
}

void TextArea::OnMouseMove(const MouseEvent& move) {
    if (!move.LeftHeld) return;
    // Clamped first, so dragging past an edge selects up to that edge instead of giving -1.
    const int offset = OffsetAt(std::clamp(move.X, 0, std::max(0, TextWidth)),
                                std::clamp(move.Y, 0, std::max(0, TextHeight)));
    // Only the caret follows the pointer; the anchor set by the press marks the other end of the
    // selection.
    if (offset >= 0) Caret = offset;
    Invalidate();
}

void TextArea::FinishCaretMove(bool extend) {
    // Without extending, both ends meet at the caret and the selection is gone.
    if (!extend) Anchor = Caret;
    history_->CloseStep();
    EnsureCaretVisible();
}

void TextArea::OnKeyDown(const KeyEvent& key) {
    const int virtualKey = key.Key;
    const bool shift = key.Shift;
    const bool ctrl = key.Ctrl;
    const int length = buffer_.Length();
    const int line = LineOf(Caret);
    switch (virtualKey) {
        case kKeyEnd:
            Caret = ctrl ? length : buffer_.LineLastOffset(line);
            break;
        case kKeyHome:
            Caret = ctrl ? 0 : LineStartAt(Caret);
            break;
        case kKeyLeft:
            if (Caret >= 1) Caret = ctrl ? buffer_.WordLeft(Caret) : Caret - 1;
            // A step that lands between CR and LF goes one further, so the caret never rests
            // inside the pair.
            if (buffer_.InsideBreak(Caret)) --Caret;  // CR LF is passed as one
            break;
        case kKeyRight:
            if (Caret < length) Caret = ctrl ? buffer_.WordRight(Caret) : Caret + 1;
            if (buffer_.InsideBreak(Caret)) ++Caret;
            break;
        case kKeyUp:
            if (line > 0) {
                // A line too short for the column takes the caret to its end
                // (just before its break).
                const int column = Caret - LineStart(line);
                Caret = std::min(LineStart(line - 1) + column, buffer_.LineLastOffset(line - 1));
            }
            break;
        case kKeyDown:
            if (line + 1 < LineCount()) {
                const int column = Caret - LineStart(line);
                Caret = std::min(LineStart(line + 1) + column, buffer_.LineLastOffset(line + 1));
            } else {
                // On the last line there is no line to move to, so the caret goes to the end of
                // the text.
                Caret = length;
            }
            break;
        case kKeyDelete:
            if (Anchor != Caret) {
                ReplaceSelection("", TextEditKind::DeleteSelection);
            } else if (Caret < length) {
                // When the next position is inside a CR LF, both characters go, so no half break
                // is left.
                Edit(Caret, buffer_.InsideBreak(Caret + 1) ? 2 : 1, "",
                     TextEditKind::DeleteForward);
            }
            // Edit has already placed the caret, so the shared ending for caret moves is skipped.
            return;
        case 'Z':
        case 'Y':
            if (ctrl) {
                // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. Without Ctrl these keys change no
                // text here, and the letter is inserted by OnChar.
                if (virtualKey == 'Z' && !shift) {
                    history_->Undo();
                } else {
                    history_->Redo();
                }
                return;
            }
            Invalidate();
            return;
        default:
            Invalidate();
            return;
    }
    FinishCaretMove(shift);
}

void TextArea::OnChar(const KeyEvent& event) {
    const int character = event.Key;
    switch (character) {
        case 3:  // Ctrl+C
            CopySelection();
            return;
        case 24:  // Ctrl+X
            CopySelection();
            // Without a selection there is nothing to remove, and the text stays as it is.
            if (Anchor != Caret) ReplaceSelection("", TextEditKind::Cut);
            return;
        case 22: {  // Ctrl+V
            const std::string pasted = ClipboardPasteText();
            if (!pasted.empty()) {
                ReplaceSelection(pasted, TextEditKind::Paste);
                history_->CloseStep();
            }
            return;
        }
        case 8:
            if (Anchor != Caret) {
                ReplaceSelection("", TextEditKind::DeleteSelection);
            } else if (Caret > 0) {
                // A two-character break before the caret is removed whole, the counterpart of the
                // Delete key.
                const int width = buffer_.BreakLengthBefore(Caret) == 2 ? 2 : 1;
                Edit(Caret - width, width, "", TextEditKind::DeleteBack);
            }
            return;
        case 9:
            // Tab indents whole lines only when the selection spans several and a horizontal bar
            // exists. Otherwise the indent replaces the selection like typed text.
            if (HScroll && Anchor != Caret && LineOf(SelectionStart()) != LineOf(SelectionEnd())) {
                IndentSelectedLines();
            } else {
                ReplaceSelection(kIndent, TextEditKind::Indent);
            }
            return;
        case 13:
            ReplaceSelection("\r", TextEditKind::LineBreak);
            return;
        default:
            break;
    }
    // Codes outside 32 to 127 that no case above has handled are ignored.
    if (character >= 32 && character <= 127) {
        const char one[2] = {static_cast<char>(character), 0};
        ReplaceSelection(one, TextEditKind::Typing);
    }
}

TextArea* CreateTextArea(Control* parent, int x, int y, int width, int height, bool noHScroll) {
    return BuildControl<TextArea>(
        [&](TextArea* area) { return area->Create(parent, x, y, width, height, noHScroll); });
}

}  // namespace tarn
