// The one-line field as a person edits it: keys, mouse, clipboard, undo and
// what the field shows.
#include "gui/controls/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/core/font.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using testing::ControlsTest;
namespace key = platform;

// Each test gets one field on a form. Play drives it through the window as a user would, while
// CaretColumn and OffsetX let a test compare what is drawn with positions in the text.
class EditFieldTest : public ControlsTest {
protected:
    void SetUp() override {
        // The base comes first, since it provides the screen that is the form's parent.
        ControlsTest::SetUp();
        form = CreateForm(screen, 50, 50, 600, 400);
        ASSERT_NE(form, nullptr);
        field = CreateEditField(form, 10, 40, 300, 24);
        ASSERT_NE(field, nullptr);
    }

    // Plays a sequence: plain characters are typed; <L> <R> <H> <E> are the
    // arrows, Home and End (with S- for Shift, C- for Ctrl), <D> Delete,
    // <B> Backspace, <A> <Z> <Y> <RZ> Ctrl+A, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and
    // <C> <X> <V> the
    // characters Ctrl+C, Ctrl+X and Ctrl+V send.
    void Play(const std::string& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != '<') {
                Type(std::string(1, keys[i]));
                continue;
            }
            const std::size_t close = keys.find('>', i);
            // A token without its closing bracket ends Play with a failure, but only Play: the
            // calling test goes on to its own checks.
            ASSERT_NE(close, std::string::npos);
            std::string token = keys.substr(i + 1, close - i - 1);
            // The loop's own increment then steps past the bracket.
            i = close;
            uint32_t modifier = 0;
            if (token.rfind("S-", 0) == 0) modifier = key::kKeyShift;
            if (token.rfind("C-", 0) == 0) modifier = key::kKeyCtrl;
            // With the prefix cut off, "S-L" becomes "L" and the switch sees only the key.
            if (modifier) token = token.substr(2);
            uint32_t k = 0;
            switch (token[0]) {
                case 'L':
                    k = key::kKeyLeft;
                    break;
                case 'R':
                    // This token shares its first letter with the right arrow, so it is told apart
                    // first. It needs two modifiers held at once, which KeyWith cannot do. The
                    // continue goes to the outer loop and skips the sending of k below.
                    if (token == "RZ") {  // Ctrl+Shift+Z
                        window.PressKey(key::kKeyCtrl);
                        window.PressKey(key::kKeyShift);
                        Key('Z');
                        window.ReleaseKey(key::kKeyShift);
                        window.ReleaseKey(key::kKeyCtrl);
                        Pump();
                        continue;
                    }
                    k = key::kKeyRight;
                    break;
                case 'H':
                    k = key::kKeyHome;
                    break;
                case 'E':
                    k = key::kKeyEnd;
                    break;
                case 'D':
                    k = key::kKeyDelete;
                    break;
                case 'B':
                    // Backspace goes in as a typed character, not as a virtual key.
                    Type("\b");
                    continue;
                case 'A':
                case 'Z':
                case 'Y':
                    modifier = key::kKeyCtrl;
                    // For letters the virtual key code is the capital letter itself.
                    k = token[0];
                    break;
                case 'C':
                    // A control character's code is the letter's place in the alphabet: C is 3, X
                    // is 24 and V is 22.
                    window.TypeChar(3);
                    Pump();
                    continue;
                case 'X':
                    window.TypeChar(24);
                    Pump();
                    continue;
                case 'V':
                    window.TypeChar(22);
                    Pump();
                    continue;
                default:
                    FAIL() << "unknown key " << token;
            }
            if (modifier) {
                KeyWith(modifier, k);
            } else {
                Key(k);
            }
        }
    }

    // The left edge (screen x) of the caret: the one column of the text box
    // that is black from its top to its bottom; -1 when none shows.
    int CaretColumn() const {
        // The text box starts 4 pixels inside the field on each side, so the border is not
        // scanned.
        const int top = field->AbsoluteY() + 4;
        const int bottom = field->AbsoluteY() + field->Height - 4;
        for (int x = field->AbsoluteX() + 4; x < field->AbsoluteX() + field->Width - 4; ++x) {
            bool black = true;
            for (int y = top; y < bottom && black; ++y) black = Rgb(x, y) == 0;
            if (black) return x;
        }
        return -1;
    }

    // Gives the screen x of the gap before the character at offset. ScrollX is not taken off, so
    // the result holds only while the field is not scrolled.
    int OffsetX(int offset) const {
        return field->AbsoluteX() + 4 +
               field->Font->MeasureText(field->Text.substr(0, offset).c_str());
    }

    Form* form = nullptr;
    EditField* field = nullptr;
};

// A Limit of 0 sets no limit and a Password of 0 shows the text plainly. Keys start with the caret
// at the end of Start. Equal Anchor and Caret mean that nothing is selected.
struct KeyCase {
    const char* Name;
    const char* Start;
    int Limit;
    char Password;
    const char* Clipboard;  // held before the keys
    const char* Keys;
    const char* Text;
    int Anchor;
    int Caret;
    const char* ClipboardAfter;
};

// In "ctrl moves by words" the caret goes from 0 to 4, X makes "abc Xdef", two jumps left pass 4
// and reach 0, and Y lands in front. In the paste case the tab and return are dropped, leaving
// "123456", of which three characters fit beside "ab" in a limit of 5. In "undo of backspaces and
// a cut" the first undo brings back the cut "abcd" and the second restores both backspaces in one
// step.
const KeyCase kKeyCases[] = {
    {"select all and type over", "New Sector", 0, 0, "", "<A>Cave", "Cave", 4, 4, ""},
    {"insert in the middle", "abcdef", 0, 0, "", "<H><R><R>X", "abXcdef", 3, 3, ""},
    {"delete after and before the caret", "abcdef", 0, 0, "", "<H><D><E><B>", "bcde", 4, 4, ""},
    {"shift extends and typing replaces", "abcdef", 0, 0, "", "<L><L><S-L><S-L>Z", "abZef", 3, 3,
     ""},
    {"shift end then backspace clears", "abcdef", 0, 0, "", "<H><S-E><B>", "", 0, 0, ""},
    {"a selection collapses to its end", "abcdef", 0, 0, "", "<H><S-R><S-R><R>", "abcdef", 2, 2,
     ""},
    {"ctrl moves by words", "abc def", 0, 0, "", "<H><C-R>X<C-L><C-L>Y", "Yabc Xdef", 1, 1, ""},
    {"left and right stop at the ends", "ab", 0, 0, "", "<R><H><L><L>X", "Xab", 1, 1, ""},
    {"no typing past the limit", "abcde", 5, 0, "", "<H>X<E>Y", "abcde", 5, 5, ""},
    {"at the limit a selection is replaced", "abcde", 5, 0, "", "<H><S-R>X", "Xbcde", 1, 1, ""},
    {"paste drops what the field does not take and stops at the limit", "ab", 5, 0, "1\t2\r3456",
     "<V>", "ab123", 5, 5, "1\t2\r3456"},
    {"cut and paste move text", "abcdef", 0, 0, "", "<H><S-R><S-R><X><E><V>", "cdefab", 6, 6, "ab"},
    {"copy keeps the text", "abcdef", 0, 0, "", "<S-H><C><E><V>", "abcdefabcdef", 12, 12, "abcdef"},
    {"a masked field gives nothing to the clipboard", "secret", 0, '*', "keep", "<A><C><X>",
     "secret", 0, 6, "keep"},
    {"a masked field takes a paste", "", 0, '*', "pass", "<V>", "pass", 4, 4, "pass"},
    {"undo takes a typed run back", "", 0, 0, "", "abc<Z>", "", 0, 0, ""},
    {"undo after a caret move takes one step", "abc", 0, 0, "", "<H>X<E>Y<Z>", "Xabc", 4, 4, ""},
    {"undo puts a replaced selection back", "start", 0, 0, "", "<A>new<Z>", "start", 0, 5, ""},
    {"redo makes it again", "abc", 0, 0, "", "<H>X<Z><Y>", "Xabc", 1, 1, ""},
    {"ctrl shift z redoes too", "abc", 0, 0, "", "<H>X<Z><RZ>", "Xabc", 1, 1, ""},
    {"undo of backspaces and a cut", "abcdef", 0, 0, "", "<B><B><S-H><X><Z><Z>", "abcdef", 6, 6,
     "abcd"},
    {"typing after an undo drops the redo", "ab", 0, 0, "", "c<Z>d<Y>", "abd", 3, 3, ""},
};

TEST_F(EditFieldTest, KeySequencesEditTheText) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.Name);
        // One field serves all the cases, so limit, mask, text and clipboard are set anew each
        // time.
        field->Limit = c.Limit;
        field->PasswordChar = c.Password;
        field->SetText(c.Start);
        GetControlState().Clipboard = c.Clipboard;
        ClickOn(field);
        // The click gives the field the focus but leaves the caret wherever it hit; End gives each
        // sequence the same start.
        Key(key::kKeyEnd);
        Play(c.Keys);
        EXPECT_EQ(field->Text, c.Text);
        // TextLength is stored apart from Text and must agree with it after each edit.
        EXPECT_EQ(field->TextLength, static_cast<int>(field->Text.size()));
        EXPECT_EQ(field->Anchor, c.Anchor);
        EXPECT_EQ(field->Caret, c.Caret);
        EXPECT_EQ(GetControlState().Clipboard, c.ClipboardAfter);
    }
}

TEST_F(EditFieldTest, DragSelectsAndTheSelectionShows) {
    field->SetText("abcdefghij");
    ClickOn(field);
    Pump();
    const int y = field->AbsoluteY() + 5;  // above the glyphs, inside the text box
    // The colour is taken before anything is selected at this spot, as the measure for the two
    // comparisons after the drag.
    const uint32_t plain = Rgb(OffsetX(4) + 1, y);
    Press(OffsetX(2), CentreY(field));
    MoveTo(OffsetX(6), CentreY(field));
    Release(OffsetX(6), CentreY(field));
    EXPECT_EQ(field->Anchor, 2);
    EXPECT_EQ(field->Caret, 6);
    EXPECT_NE(Rgb(OffsetX(4) + 1, y), plain);  // inside the selection
    EXPECT_EQ(Rgb(OffsetX(7) + 1, y), plain);  // outside it
    MoveTo(0, 0);                              // the pointer off the field
    EXPECT_EQ(CaretColumn(), OffsetX(6));
    // The selected glyphs are drawn white, readable on the dark selection
    // (the only white pixels there).
    auto whiteIn = [&](int from, int to) {
        int white = 0;
        for (int yy = field->AbsoluteY() + 4; yy < field->AbsoluteY() + field->Height - 4; ++yy)
            for (int xx = from; xx < to; ++xx) white += Rgb(xx, yy) == 0xFFFFFFu;
        return white;
    };
    // Offsets 2 to 6 are the selected "cdef"; typing then replaces just these, which leaves
    // "ab-ghij".
    EXPECT_GT(whiteIn(OffsetX(2), OffsetX(6)), 0);
    Type("-");
    EXPECT_EQ(field->Text, "ab-ghij");
}

TEST_F(EditFieldTest, DoubleClickSelectsAWord) {
    field->SetText("New Sector");
    // Offset 6 lies inside "Sector", which begins at 4.
    const int x = OffsetX(6);
    Click(x, CentreY(field));
    // The double click stands for the second press, so a release has to follow it.
    window.DoubleClick(x, CentreY(field));
    Release(x, CentreY(field));
    EXPECT_EQ(field->SelectedText(), "Sector");
    Type("Area");
    EXPECT_EQ(field->Text, "New Area");

    field->PasswordChar = '*';
    // The masked field is hit at the same x, yet the selection takes in both words and the space
    // between them.
    Click(x, CentreY(field));
    window.DoubleClick(x, CentreY(field));
    Release(x, CentreY(field));
    EXPECT_EQ(field->SelectedText(), "New Area");  // a masked text has no words to show
}

TEST_F(EditFieldTest, ALongTextScrollsToKeepTheCaretInView) {
    // The box is made narrow so that thirty characters cannot fit; the assertion on the measured
    // width makes sure the text really has to scroll.
    field->Resize(80, 24);
    field->SetText("");
    ClickOn(field);
    MoveTo(0, 0);
    // An empty text puts the caret at the very left of the text box.
    EXPECT_EQ(CaretColumn(), field->AbsoluteX() + 4);
    Type("0123456789ABCDEFGHIJ0123456789");
    Pump();
    ASSERT_GT(field->Font->MeasureText(field->Text.c_str()), field->Width);
    const int atEnd = CaretColumn();
    // A caret that is not drawn gives -1 and fails here too.
    EXPECT_GT(atEnd, field->AbsoluteX() + field->Width / 2);
    EXPECT_LE(atEnd + 2, field->AbsoluteX() + field->Width - 4);
    Key(key::kKeyHome);
    Pump();
    EXPECT_EQ(CaretColumn(), field->AbsoluteX() + 4);
    EXPECT_EQ(field->ScrollX, 0);
    // The first characters show again where they began.
    Key(key::kKeyEnd);
    Pump();
    EXPECT_GT(field->ScrollX, 0);
    // Shift+Home from the end selects the whole text and Backspace deletes it. The scroll has to
    // go back to 0 with it, or the caret at offset 0 would lie left of the text box.
    Play("<S-H><B>");
    Pump();
    EXPECT_EQ(field->ScrollX, 0);
    EXPECT_EQ(CaretColumn(), field->AbsoluteX() + 4);
}

TEST_F(EditFieldTest, TabSelectsTheWholeTextOfTheNextField) {
    EditField* next = CreateEditField(form, 10, 80, 300, 24);
    next->SetText("Old Name");
    ClickOn(field);
    // The tab character moves the focus and is not put into the text, so the first field holds
    // only "x".
    Type("x\t");
    ASSERT_EQ(GetFocus(), next);
    EXPECT_EQ(field->Text, "x");
    EXPECT_EQ(next->SelectedText(), "Old Name");
    // As the arriving focus selected everything, typing replaces the old name instead of adding to
    // it.
    Type("New");
    EXPECT_EQ(next->Text, "New");
}

}  // namespace
}  // namespace tarn
