#include "gui/controls/text_area.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

using testing::ControlsTest;

constexpr uint32_t kShift = 16, kCtrl = 17, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
                   kRight = 39, kDown = 40, kDelete = 46;

std::string Cr(std::string s) {
    for (char& c : s) {
        if (c == '|') c = 13;
    }
    return s;
}

class TextAreaTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 50, 50, 600, 500);
        ASSERT_NE(form, nullptr);
    }
    // A focused area; the system font is 8 x 16, so a width of 102 gives an
    // 80-pixel text box: ten characters reach it.
    TextArea* MakeArea(bool noHScroll, int width = 102, int height = 86) {
        TextArea* area = CreateTextArea(form, 10, 40, width, height, noHScroll);
        EXPECT_NE(area, nullptr);
        SetFocus(area);
        return area;
    }
    void Caret(TextArea* area, int offset) { area->Anchor = area->Caret = offset; }
    Form* form = nullptr;
};

TEST_F(TextAreaTest, LayoutFollowsTheSizeAndTheScrollBars) {
    TextArea* wrapping = MakeArea(true, 102, 86);
    EXPECT_EQ(wrapping->TextWidth, 80);
    EXPECT_EQ(wrapping->TextHeight, 80);
    EXPECT_EQ(wrapping->VisibleLines, 5);
    EXPECT_EQ(wrapping->HScroll, nullptr);
    EXPECT_EQ(wrapping->VScroll->PageStep, 4);
    EXPECT_EQ(wrapping->Capacity(), 255u);
    TextArea* scrolling = CreateTextArea(form, 200, 40, 222, 102, false);
    ASSERT_NE(scrolling->HScroll, nullptr);
    EXPECT_EQ(scrolling->TextHeight, 80);
    EXPECT_EQ(scrolling->HScroll->Max, 10000);
    EXPECT_EQ(scrolling->HScroll->SmallStep, 8);
    EXPECT_EQ(scrolling->HScroll->PageStep, 200);
    EXPECT_EQ(scrolling->HScroll->X, 3);
    EXPECT_EQ(scrolling->HScroll->Y, 102 - 19);
}

TEST_F(TextAreaTest, WrapsAtSpacesAndBreaksLongWords) {
    TextArea* area = MakeArea(true);
    area->SetText("aaaa bbbb cccc");
    EXPECT_EQ(area->LineStarts(), (std::vector<int>{0, 9}));
    EXPECT_EQ(area->Text[9], ' ');  // the wrapped line begins with its space
    area->SetText("abcdefghijklmnopq");
    EXPECT_EQ(area->LineStarts(), (std::vector<int>{0, 8}));  // 'i' fitted last and starts line 1
    TextArea* scrolling = CreateTextArea(form, 200, 40, 102, 102, false);
    scrolling->SetText(Cr("aaaa bbbb cccc dddd|x"));
    EXPECT_EQ(scrolling->LineStarts(), (std::vector<int>{0, 20}));
}

TEST_F(TextAreaTest, LfOnlyLinesShowAsLinesAndKeepTheirBytes) {
    TextArea* area = MakeArea(false, 222);
    const std::string text = "AAA\nBBB\r\nCCC";
    area->SetText(text);
    Pump();
    EXPECT_EQ(area->LineCount(), 3);
    // Each line's first glyph is drawn at the left of its own row.
    const int left = area->AbsoluteX() + 3;
    for (int line = 0; line < 3; ++line) {
        const int top = area->AbsoluteY() + 3 + line * area->LineHeight();
        int inked = 0;
        for (int y = top; y < top + area->LineHeight(); ++y)
            for (int x = left; x < left + 8; ++x) inked += Rgb(x, y) != Rgb(left + 100, top);
        EXPECT_GT(inked, 0) << line;
    }
    EXPECT_EQ(area->Text, text);

    // The caret passes a CR LF in one step and Backspace takes it whole.
    Caret(area, 7);  // the end of BBB
    Key(kRight);
    EXPECT_EQ(area->Caret, 9);
    Key(kLeft);
    EXPECT_EQ(area->Caret, 7);
    Key(kDown);
    Key(kUp);
    EXPECT_EQ(area->Caret, 7);
    Key(kEnd);
    EXPECT_EQ(area->Caret, 7);
    Caret(area, 9);
    Type("\b");
    EXPECT_EQ(area->Text, "AAA\nBBBCCC");
    Caret(area, 3);
    Key(kDelete);
    EXPECT_EQ(area->Text, "AAABBBCCC");
}

TEST_F(TextAreaTest, TypingAtTheEndOfAFullLineMovesTheLastWordDown) {
    TextArea* area = MakeArea(true);
    Type("aaaa bbbb");
    EXPECT_EQ(area->LineStarts(), (std::vector<int>{0}));
    Type("b");
    EXPECT_EQ(area->LineStarts(), (std::vector<int>{0, 4}));
    EXPECT_EQ(area->Caret, 10);
    // Deleting at the start of the second line does not pull it back up.
    Caret(area, 4);
    Key(kDelete);
    EXPECT_EQ(area->Text, "aaaabbbbb");
    EXPECT_EQ(area->LineStarts(), (std::vector<int>{0, 4}));
}

TEST_F(TextAreaTest, ShiftSelectsAndAPlainMoveCollapses) {
    TextArea* area = MakeArea(false, 222);
    area->SetText("0123456789abc");
    Caret(area, 5);
    for (int i = 0; i < 3; ++i) KeyWith(kShift, kRight);
    EXPECT_EQ(area->SelectionStart(), 5);
    EXPECT_EQ(area->SelectionEnd(), 8);
    Key(kLeft);
    EXPECT_EQ(area->Anchor, 7);
    EXPECT_EQ(area->Caret, 7);
}

TEST_F(TextAreaTest, CtrlMovesByWords) {
    TextArea* area = MakeArea(false, 222);
    struct Case {
        const char* text;
        int from;
        uint32_t key;
        int to;
    };
    const Case cases[] = {
        {"abc", 3, kLeft, 0},      {"abc def", 7, kLeft, 4}, {"abc def", 0, kRight, 4},
        {"abc def", 4, kRight, 7}, {"ab  cd", 5, kLeft, 4},
    };
    for (const Case& c : cases) {
        area->SetText(c.text);
        Caret(area, c.from);
        KeyWith(kCtrl, c.key);
        EXPECT_EQ(area->Caret, c.to) << c.text << " from " << c.from;
    }
}

TEST_F(TextAreaTest, HomeEndUpAndDown) {
    TextArea* area = MakeArea(false, 222);
    area->SetText(Cr("0123456789abcdef|abcd|xy"));
    // Up from column 10 of line 1... line 1 is short: use line 0 to line 1.
    Caret(area, 10);
    Key(kDown);  // line 1 has 5 characters with its break: before the break
    EXPECT_EQ(area->Caret, 21);
    EXPECT_EQ(area->Text[21], 13);
    Key(kDown);  // onto the last line: its end
    EXPECT_EQ(area->Caret, 24);
    Key(kDown);  // on the last line: the end of the text
    EXPECT_EQ(area->Caret, 24);
    Key(kHome);
    EXPECT_EQ(area->Caret, 22);
    Key(kUp);
    EXPECT_EQ(area->Caret, 17);
    Key(kEnd);
    EXPECT_EQ(area->Caret, 21);
    KeyWith(kCtrl, kHome);
    EXPECT_EQ(area->Caret, 0);
    KeyWith(kCtrl, kEnd);
    EXPECT_EQ(area->Caret, 24);
    // Up from column 10 onto a four-character line: just before its break.
    area->SetText(Cr("abcd|0123456789xyz"));
    Caret(area, 15);
    Key(kUp);
    EXPECT_EQ(area->Caret, 4);
    EXPECT_EQ(area->Text[4], 13);
}

TEST_F(TextAreaTest, EditingKeysAndCharacters) {
    TextArea* area = MakeArea(false, 222);
    Type("hello");
    window.TypeChar(13);
    Type("world");
    EXPECT_EQ(area->Text, Cr("hello|world"));
    EXPECT_EQ(area->LineCount(), 2);
    Type("\b\b");
    EXPECT_EQ(area->Text, Cr("hello|wor"));
    Caret(area, 0);
    Key(kDelete);
    EXPECT_EQ(area->Text, Cr("ello|wor"));
    window.TypeChar(200);
    window.TypeChar(1);
    Pump();
    EXPECT_EQ(area->Text, Cr("ello|wor"));
    Caret(area, 0);
    Type("\b");  // nothing before the caret
    EXPECT_EQ(area->TextLength, 8);
    area->Anchor = 1;
    area->Caret = 3;
    Type("Z");
    EXPECT_EQ(area->Text, Cr("eZo|wor"));
}

TEST_F(TextAreaTest, LimitCountsTheWholeText) {
    TextArea* area = MakeArea(false, 222);
    area->Limit = 10;
    area->SetText("12345678");
    Caret(area, 8);
    Type("9");
    Type("0");
    Type("X");
    EXPECT_EQ(area->Text, "1234567890");
    GetControlState().Clipboard = "abcde";
    area->Anchor = 0;
    area->Caret = 5;
    window.TypeChar(22);
    Pump();
    EXPECT_EQ(area->Text, "1234567890");
    Type("\b");  // removing is always allowed
    EXPECT_EQ(area->Text, "67890");
}

TEST_F(TextAreaTest, ClipboardCopyCutPaste) {
    TextArea* area = MakeArea(false, 222);
    TextArea* other = CreateTextArea(form, 300, 40, 222, 86, false);
    area->SetText("one two");
    area->Anchor = 4;
    area->Caret = 7;
    window.TypeChar(24);  // Ctrl+X
    Pump();
    EXPECT_EQ(area->Text, "one ");
    EXPECT_EQ(GetControlState().Clipboard, "two");
    SetFocus(other);
    window.TypeChar(22);
    window.TypeChar(22);
    Pump();
    EXPECT_EQ(other->Text, "twotwo");
    Caret(other, 2);
    window.TypeChar(3);  // empty selection: empty clipboard
    window.TypeChar(22);
    Pump();
    EXPECT_EQ(GetControlState().Clipboard, "");
    EXPECT_EQ(other->Text, "twotwo");
}

TEST_F(TextAreaTest, TabInsertsSpacesOrIndentsSelectedLines) {
    TextArea* area = MakeArea(false, 222);
    area->SetText(Cr("ab|cd|ef|gh"));
    Caret(area, 1);
    Type("\t");
    EXPECT_EQ(area->Text, Cr("a   b|cd|ef|gh"));
    // From inside line 1 to inside line 2: both lines move right and stay selected.
    area->SetText(Cr("ab|cd|ef|gh"));
    area->Anchor = 4;
    area->Caret = 7;
    Type("\t");
    EXPECT_EQ(area->Text, Cr("ab|   cd|   ef|gh"));
    EXPECT_EQ(area->SelectionStart(), 3);
    EXPECT_EQ(area->SelectionEnd(), 13);
    // A selection ending at a line's start leaves that line alone.
    area->SetText(Cr("ab|cd|ef"));
    area->Anchor = 0;
    area->Caret = 6;
    Type("\t");
    EXPECT_EQ(area->Text, Cr("   ab|   cd|ef"));
    // Without a horizontal scroll bar a selection is replaced by the spaces.
    // (Tab first moves the focus between sibling Tab stops, so the area is
    // alone in its form here.)
    area->Destroy();
    TextArea* wrapping = CreateTextArea(form, 300, 40, 222, 86, true);
    SetFocus(wrapping);
    wrapping->SetText(Cr("ab|cd"));
    wrapping->Anchor = 1;
    wrapping->Caret = 4;
    Type("\t");
    EXPECT_EQ(wrapping->Text, Cr("a   d"));
}

TEST_F(TextAreaTest, MouseSetsTheCaretAndDraggingSelects) {
    TextArea* area = MakeArea(false, 222);
    area->SetText(Cr("0123456789|abcdef"));
    const int ax = area->AbsoluteX();
    const int ay = area->AbsoluteY();
    // Control coordinates, the margin not subtracted: x 8k..8k+7 is offset k.
    Press(ax + 8 * 3 + 1, ay + 2);
    EXPECT_EQ(area->Caret, 3);
    EXPECT_EQ(area->Anchor, 3);
    MoveTo(ax + 8 * 2 + 4, ay + 16 + 2);
    EXPECT_EQ(area->Anchor, 3);
    EXPECT_EQ(area->Caret, 13);
    MoveTo(ax + 500, ay + 300);  // clamped into the text box: end of the last line
    EXPECT_EQ(area->Caret, 17);
    Release(ax + 500, ay + 300);
    EXPECT_EQ(area->OffsetAt(-1, 0), -1);
    EXPECT_EQ(area->OffsetAt(0, area->TextHeight + 1), -1);
    EXPECT_EQ(area->OffsetAt(area->TextWidth, 0), 10);  // beyond the line: its break
    Press(ax + 1, ay + area->Height - 2);               // on the horizontal scroll bar
    EXPECT_EQ(area->Caret, 17);
    Release(ax + 1, ay + area->Height - 2);
}

TEST_F(TextAreaTest, CaretStaysVisible) {
    TextArea* area = MakeArea(false, 222, 102);  // 5 lines
    for (int i = 0; i < 7; ++i) window.TypeChar(13);
    Pump();
    EXPECT_EQ(area->LineOf(area->Caret), 7);
    EXPECT_EQ(area->VScroll->Max, 8 - 5);
    EXPECT_EQ(area->VScroll->Value, 3);
    KeyWith(kCtrl, kHome);
    EXPECT_EQ(area->VScroll->Value, 0);
    Type(std::string(40, 'x'));  // 320 pixels on a 200-pixel box
    EXPECT_EQ(area->HScroll->Value, 320 + 8 - 200);
    Key(kHome);
    EXPECT_EQ(area->HScroll->Value, 0);
}

TEST_F(TextAreaTest, PaintShowsCaretAndSelection) {
    TextArea* area = MakeArea(false, 222);
    area->SetText("abcdef");
    area->Anchor = 1;
    area->Caret = 3;
    Pump();
    const int tx = area->AbsoluteX() + 3;
    const int ty = area->AbsoluteY() + 3;
    // Selected characters 1 and 2 have the selection colour behind them (blue 127).
    EXPECT_EQ(Rgb(tx + 8 + 7, ty + 1), 0x00007Fu);
    EXPECT_EQ(Rgb(tx + 16 + 7, ty + 1), 0x00007Fu);
    // Unselected characters have the white fill behind them.
    EXPECT_EQ(Rgb(tx + 40 + 7, ty + 1), 0xFFFFFFu);
    // The caret: two black columns at the left edge of character 3, one line high.
    EXPECT_EQ(Rgb(tx + 24, ty + 15), 0x000000u);
    EXPECT_EQ(Rgb(tx + 25, ty + 0), 0x000000u);
    SetFocus(nullptr);
    Pump();
    // Without the focus no selection shows: the unfocused bevel dims the white fill.
    EXPECT_EQ(Rgb(tx + 8 + 7, ty + 1), 0xDCDCDCu);
}

}  // namespace
}  // namespace tarn
