/*
 * Drives a focused text area through simulated key presses and typed characters, then checks that
 * undo and redo bring back the text, the anchor and the caret together. The fixture builds a form
 * holding the area, and its helpers send the chords Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z. A table runs
 * many kinds of edit through one undo and redo cycle, and further tests cover where one typing
 * step ends and when history is dropped. The last test needs no form: it checks the conversion
 * between desktop clipboard text and the area's own text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls_fixture.h"
#include "gui/controls/clipboard_text.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/text_area.h"

namespace tarn {
namespace {

using testing::ControlsTest;

constexpr uint32_t kShift = 16, kCtrl = 17, kLeft = 37, kDelete = 46;

// Lets the tables write a line break as '|', so "a|b" becomes a, carriage return, b. A literal '|'
// therefore can't be part of any text passed through here.
std::string Cr(std::string s) {
    for (char& c : s) {
        if (c == '|') c = 13;
    }
    return s;
}

struct Snapshot {
    std::string Text;
    int Anchor = 0;
    int Caret = 0;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "\"" << s.Text << "\" [" << s.Anchor << ", " << s.Caret << "]";
}

class TextAreaUndoTest : public ControlsTest {
public:
    // The edits of the case table act through these.
    using ControlsTest::Key;
    using ControlsTest::Type;
    // Takes a character code rather than a key code, so control characters can be sent too: 13 for
    // the line break, 22 for paste and 24 for cut.
    void TypeKey(int c) {
        window.TypeChar(static_cast<uint32_t>(c));
        Pump();
    }

protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 50, 50, 600, 500);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the area
        // without a null check.
        ASSERT_NE(form, nullptr);
        // Alone in its form, so Tab reaches it.
        area = CreateTextArea(form, 10, 40, 400, 200, false);
        ASSERT_NE(area, nullptr);
        SetFocus(area);
    }
    Snapshot Now() const { return {area->Text, area->Anchor, area->Caret}; }
    void Undo() { KeyWith(kCtrl, 'Z'); }
    void RedoY() { KeyWith(kCtrl, 'Y'); }
    // Both modifiers have to be down together when Z arrives, so the presses are written out here
    // instead of going through KeyWith, which is given a single modifier.
    void RedoShiftZ() {
        window.PressKey(kCtrl);
        window.PressKey(kShift);
        window.PressKey('Z');
        Pump();
        window.ReleaseKey('Z');
        window.ReleaseKey(kShift);
        window.ReleaseKey(kCtrl);
        Pump();
    }
    Form* form = nullptr;
    TextArea* area = nullptr;
};

// Start and After use '|' for line breaks. Anchor may lie beyond Caret, as in "paste" with 2 and
// 0, which stands for a selection made backwards and must come back in that direction.
struct EditCase {
    const char* Name;
    const char* Start;
    int Anchor;
    int Caret;
    std::function<void(TextAreaUndoTest&)> Edit;
    const char* After;
};

TEST_F(TextAreaUndoTest, EachKindOfEditIsOneStepBackToTheExactTextAndCaret) {
    const EditCase cases[] = {
        {"typing a run", "x|y", 1, 1, [](TextAreaUndoTest& t) { t.Type("abc"); }, "xabc|y"},
        {"typing over a selection", "hello", 1, 4, [](TextAreaUndoTest& t) { t.Type("EY"); },
         "hEYo"},
        {"line break", "ab", 1, 1, [](TextAreaUndoTest& t) { t.TypeKey(13); }, "a|b"},
        {"paste", "ab", 2, 0,
         [](TextAreaUndoTest& t) {
             GetControlState().Clipboard = Cr("one|two");
             t.TypeKey(22);
         },
         "one|two"},
        {"cut", "one two", 7, 3, [](TextAreaUndoTest& t) { t.TypeKey(24); }, "one"},
        {"delete of a selection", "a|b|c", 1, 4, [](TextAreaUndoTest& t) { t.Type("\b"); }, "ac"},
        {"Delete over a selection", "abcd", 3, 1, [](TextAreaUndoTest& t) { t.Key(kDelete); },
         "ad"},
        {"a run of Backspace", "abcdef", 5, 5, [](TextAreaUndoTest& t) { t.Type("\b\b\b"); },
         "abf"},
        {"a run of Delete", "abcdef", 1, 1,
         [](TextAreaUndoTest& t) {
             t.Key(kDelete);
             t.Key(kDelete);
         },
         "adef"},
        {"Tab", "ab", 1, 1, [](TextAreaUndoTest& t) { t.Type("\t"); }, "a   b"},
        {"Tab over lines", "ab|cd|ef", 1, 4, [](TextAreaUndoTest& t) { t.Type("\t"); },
         "   ab|   cd|ef"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Setting the text also forgets the history, so no case can undo into the one before it.
        // Anchor and caret come afterwards because they index the new text.
        area->SetText(Cr(c.Start));
        area->Anchor = c.Anchor;
        area->Caret = c.Caret;
        const Snapshot before = Now();
        c.Edit(*this);
        const Snapshot after = Now();
        // Stops at a wrong edit, since the undo checks below would say nothing useful about it.
        ASSERT_EQ(after.Text, Cr(c.After));
        Undo();
        EXPECT_EQ(Now(), before);
        Undo();  // nothing more to undo
        EXPECT_EQ(Now(), before);
        RedoY();
        EXPECT_EQ(Now(), after);
        // Takes the edit back once more so that the other redo chord has a step to make again.
        Undo();
        RedoShiftZ();
        EXPECT_EQ(Now(), after);
    }
}

TEST_F(TextAreaUndoTest, MovingTheCaretEndsATypingStep) {
    area->SetText("");
    Type("ab");
    Key(kLeft);
    Type("X");
    EXPECT_EQ(area->Text, "aXb");
    Undo();
    // The caret returns to 1, where Left had put it before the X, and not to 2, where typing "ab"
    // had ended.
    EXPECT_EQ(Now(), (Snapshot{"ab", 1, 1}));
    Undo();
    EXPECT_EQ(Now(), (Snapshot{"", 0, 0}));
    RedoY();
    RedoY();
    EXPECT_EQ(Now(), (Snapshot{"aXb", 2, 2}));
}

TEST_F(TextAreaUndoTest, ALineBreakSeparatesTheTypingAroundIt) {
    area->SetText("");
    Type("ab");
    TypeKey(13);
    Type("cd");
    Undo();
    EXPECT_EQ(area->Text, Cr("ab|"));
    Undo();
    EXPECT_EQ(area->Text, "ab");
    Undo();
    EXPECT_EQ(area->Text, "");
}

TEST_F(TextAreaUndoTest, NewEditsDropTheRedoStepsAndSetTextForgetsTheHistory) {
    area->SetText("");
    Type("one");
    Undo();
    Type("two");
    // Undoing "one" left a redo step, but typing "two" dropped it, so this redo changes nothing.
    RedoY();
    EXPECT_EQ(area->Text, "two");
    area->SetText("fresh");
    Undo();
    EXPECT_EQ(area->Text, "fresh");
}

TEST(ClipboardTextTest, DesktopTextIsConvertedBothWays) {
    struct Case {
        const char* Desktop;
        const char* Area;
    };
    // CR LF and a lone LF each become one CR. Tab and 0x7f are kept, while 0x01 and bytes from
    // 0x80 up are dropped, so both bytes of the accented letter vanish.
    const Case fromDesktop[] = {
        {"a\r\nb", "a\rb"},         {"a\nb\n", "a\rb\r"},     {"a\rb", "a\rb"},
        {"tab\there", "tab\there"}, {"caf\xc3\xa9!", "caf!"}, {"\x01\x7f\x80z", "\x7fz"},
    };
    for (const Case& c : fromDesktop) EXPECT_EQ(FromDesktopText(c.Desktop), c.Area) << c.Desktop;
    EXPECT_EQ(ToDesktopText("one\rtwo\r"), "one\ntwo\n");
    EXPECT_EQ(ToDesktopText("a\r\nb\nc"), "a\nb\nc");  // a CR LF stays one break
}

}  // namespace
}  // namespace tarn
