// The scripts editor as a designer uses it: typing, test compiles, the
// failing line, Ok and Cancel, undo, find and go to line.
#include "editor/editors/scripts/scripts_editor.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "database/game_database.h"
#include "database/records/resource_factory.h"
#include "database/records/scripts_resource.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"
#include "scripts_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;
using test::Lines;
using test::ScriptsEditorTest;
using namespace platform;

// Compiles without error to two functions, FACT and SPIN, in that order. The tests here never run
// it, so the endless loop does no harm.
const std::string kGoodScript = Lines({
    "FUNCTION FACT(N AS LONG) AS LONG",
    "IF N <= 1 THEN",
    "FACT = 1",
    "ELSE",
    "FACT = N * FACT(N - 1)",
    "END IF",
    "END FUNCTION",
    "SUB SPIN()",
    "DIM I AS LONG",
    "WHILE 1",
    "I = I + 1",
    "WEND",
    "END SUB",
});

// Eleven good lines, a bad twelfth and one more.
const std::string kBadTwelfth = Lines({
    "SUB A0()",
    "END SUB",
    "SUB A1()",
    "END SUB",
    "SUB A2()",
    "END SUB",
    "SUB A3()",
    "END SUB",
    "SUB A4()",
    "END SUB",
    "SUB B()",
    "this is wrong",
    "END SUB",
});

// The numbers fit together with margins of 5: the area spans 5 to 645 of a width of 650 and ends
// at 495, just above the buttons at 500. Cancel ends at 575 + 70 = 645, in line with the area.
TEST_F(ScriptsEditorTest, TheFormHoldsTheTextAreaAndItsButtons) {
    Start();
    Scripts().SourceText = Lines({"SUB A()", "END SUB"});
    ThenOpenEditor();
    Then("laid out", [&] {
        Form* form = EditorForm();
        TextArea* area = Area();
        EXPECT_EQ(form->Width, 650);
        EXPECT_EQ(form->Height, 530);
        EXPECT_EQ(area->X, 5);
        EXPECT_EQ(area->Y, 30);
        EXPECT_EQ(area->Width, 640);
        EXPECT_EQ(area->Height, 465);
        EXPECT_NE(area->HScroll, nullptr);
        EXPECT_EQ(area->Text, Lines({"SUB A()", "END SUB"}));
        struct Place {
            const char* Caption;
            int X;
        };
        for (const Place& place : {Place{"Ok", 500}, Place{"Cancel", 575}, Place{"Compile", 5}}) {
            const Button* button = nullptr;
            for (const auto& child : form->Children()) {
                if (child->TypeId() == kTypeButton &&
                    static_cast<const Button*>(child.get())->Text == place.Caption)
                    button = static_cast<const Button*>(child.get());
            }
            // A missing button is reported and skipped, which avoids reading through a null
            // pointer and still lets the remaining buttons be checked.
            if (button == nullptr) {
                ADD_FAILURE() << "no button " << place.Caption;
                continue;
            }
            EXPECT_EQ(button->X, place.X);
            EXPECT_EQ(button->Y, 500);
            EXPECT_EQ(button->Width, 70);
            EXPECT_EQ(button->Height, 25);
        }
        return true;
    });
    Play();
}

TEST_F(ScriptsEditorTest, CompileShowsItsProgressAndReplacesOnlyTheFunctionTable) {
    Start();
    // Two bytes of code are put in beforehand, so the test can tell a compile that leaves the
    // stored code alone from one that replaces or clears it.
    Scripts().Compiled.SetCode({0x90, 0xC3});
    ThenOpenEditor();
    ThenType(kGoodScript);
    ThenPress("Compile");
    ThenNoDialogue();
    Then("the table is the typed text's, the code is untouched", [&] {
        // Progress frames come at most every 1/30 second and the headless
        // clock stands still: the build's first and last texts are drawn.
        EXPECT_EQ(progressSeen, (std::vector<std::string>{"Initializing Compiler...", "Done."}));
        const auto& functions = Scripts().Compiled.Functions();
        EXPECT_EQ(functions.size(), 2u);
        // EXPECT does not stop the step, so the size is tested again before the entries are
        // indexed.
        if (functions.size() == 2) {
            EXPECT_EQ(functions[0].Name, "FACT");
            EXPECT_EQ(functions[1].Name, "SPIN");
        }
        EXPECT_EQ(Scripts().Compiled.Code(), (std::vector<std::uint8_t>{0x90, 0xC3}));
        // Every file of the build is gone.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
        return true;
    });
    ThenPress("Cancel");
    Then("the editor is closed", [&] { return EditorForm() == nullptr; });
    Play();
    // Cancel dropped the text, but the script picker lists the compiled functions.
    EXPECT_FALSE(Scripts().SourceText.has_value());
    // Queued after Play has returned, so it waits for the next message loop, which is the one
    // PickScript runs below. Until the picker's form exists it returns false.
    Then("the picker lists them", [&] {
        if (editor->Scripts().PickerForm() == nullptr) return false;
        EXPECT_EQ(Designer::Rows(editor->Scripts().List()),
                  (std::vector<std::string>{"FACT", "SPIN"}));
        return designer.Press(editor->Scripts().PickerForm(), "Cancel");
    });
    // PickScript does not return until its form is closed, and the queued step closes it from
    // inside that wait. Cancel gives no name, hence nullopt.
    EXPECT_EQ(editor->Context().PickScript("Select a script"), std::nullopt);
}

// Two rounds in one session: first Ok on an untouched empty area, then Ok on typed text. Only the
// second may count as a change to the database.
TEST_F(ScriptsEditorTest, OkKeepsACopyOfTheTextAndAnEmptyAreaGivesAnEmptyText) {
    Start();
    // Sets the baseline for the checks of unsaved changes, so that whatever Start did to the
    // database does not count.
    Database().MarkSaved();
    ThenOpenEditor();
    ThenPress("Ok");
    Then("closed", [&] { return EditorForm() == nullptr; });
    Play();
    // The assertion must come before the dereference. It also shows that Ok stores an empty text
    // where there may have been no text at all.
    ASSERT_TRUE(Scripts().SourceText.has_value());
    EXPECT_EQ(*Scripts().SourceText, "");
    // An empty text is stored as none was: the file would not change.
    EXPECT_FALSE(editor->Commands().HasUnsavedChanges());

    ThenOpenEditor();
    // The text is typed with a carriage return, which the area takes as its line break, so the
    // result equals what Lines builds.
    ThenType("SUB A()\rEND SUB");
    ThenPress("Ok");
    Then("closed", [&] { return EditorForm() == nullptr; });
    Play();
    EXPECT_EQ(*Scripts().SourceText, Lines({"SUB A()", "END SUB"}));
    EXPECT_TRUE(editor->Commands().HasUnsavedChanges());
}

TEST_F(ScriptsEditorTest, AnErrorOnTheTwelfthLineIsShownAndThatLineSelected) {
    Start();
    ThenOpenEditor();
    ThenType(kBadTwelfth);
    ThenPress("Compile");
    ThenAnswerOk("Error on line 12: invalid function 'THIS IS WRONG'");
    ThenNoDialogue();
    Then("line 12 is selected and the table is empty", [&] {
        TextArea* area = Area();
        EXPECT_EQ(area->Anchor, area->LineStart(11));
        // One less than the start of the next line leaves out the line break, so the selection
        // covers just the words of the line. The message shows them in capitals, but the text
        // keeps its own case.
        EXPECT_EQ(area->Caret, area->LineStart(12) - 1);
        EXPECT_EQ(area->Text.substr(area->Anchor, area->Caret - area->Anchor), "this is wrong");
        EXPECT_EQ(GetFocus(), area);
        // The failed compile leaves no functions behind, not even the five good ones that stand
        // before the bad line.
        EXPECT_TRUE(Scripts().Compiled.Functions().empty());
        return true;
    });
    Play();
}

TEST_F(ScriptsEditorTest, LfOnlyLinesShowAsLinesAndOkKeepsTheirBytes) {
    Start();
    std::string text = "SUB B()\nthis is wrong\r\nEND SUB\n";
    Scripts().SourceText = text;
    // Marked as saved only after the text is set, so the last check sees nothing but what the
    // editor does on Ok.
    Database().MarkSaved();
    ThenOpenEditor();
    Then("three lines and an empty fourth", [&] { return Area()->LineCount() == 4; });
    ThenPress("Compile");
    ThenAnswerOk("Error on line 2: invalid function 'THIS IS WRONG'");
    ThenNoDialogue();
    Then("the second line is selected without its line break", [&] {
        TextArea* area = Area();
        EXPECT_EQ(area->Text.substr(area->SelectionStart(),
                                    area->SelectionEnd() - area->SelectionStart()),
                  "this is wrong");
        return true;
    });
    ThenPress("Ok");
    Then("closed", [&] { return EditorForm() == nullptr; });
    Play();
    // The comparison is byte for byte: opening, compiling and pressing Ok must not turn any break
    // into the area's own kind, or the database would count as changed.
    EXPECT_EQ(*Scripts().SourceText, text);
    EXPECT_FALSE(Database().HasUnsavedChanges());
}

TEST_F(ScriptsEditorTest, AnErrorPastTheLastLineSelectsTheWholeLastLine) {
    Start();
    // The third line is split into a comment of 499 characters and a piece
    // the compiler counts as line 4.
    const std::string longLine = "'" + std::string(498, 'x') + "garbage here";
    ThenOpenEditor();
    ThenType(Lines({"SUB A()", "END SUB", longLine}));
    ThenPress("Compile");
    ThenAnswerOk("Error on line 4: syntax error");
    ThenNoDialogue();
    Then("the last line is selected to its last character", [&] {
        TextArea* area = Area();
        EXPECT_EQ(area->Anchor, area->LineStart(2));
        // The last line has no break after it, so its end is the end of the text and nothing is
        // subtracted as for a line in the middle.
        EXPECT_EQ(area->Caret, area->TextLength);
        return true;
    });
    Play();
}

// The fault lies in the name of another record, a map with a blank in it, and not in the script.
// The message carries no line number, so there is no line to select.
TEST_F(ScriptsEditorTest, APreludeErrorShowsTheBareMessage) {
    Start();
    auto bad = CreateResource(ResourceType::Map);
    bad->SetResourceName("FIRE BALL");
    ASSERT_TRUE(Database().Add(std::move(bad)));
    ThenOpenEditor();
    ThenType("SUB A()\rEND SUB");
    ThenPress("Compile");
    ThenAnswerOk("string 'FIRE BALL' is not a valid token name");
    ThenNoDialogue();
    Then("the caret stays", [&] {
        // Equal anchor and caret mean that nothing is selected.
        EXPECT_EQ(Area()->Anchor, Area()->Caret);
        return true;
    });
    Play();
}

// Opening a file for writing fails when a directory already has that name, which brings about the
// error without touching any permissions.
TEST_F(ScriptsEditorTest, ACompileThatCannotWriteItsSourceSaysSo) {
    Start();
    // A directory where the build's source file would go.
    std::filesystem::create_directory(dir.Path() / "temp.bas");
    ThenOpenEditor();
    ThenType("SUB A()\rEND SUB");
    ThenPress("Compile");
    ThenAnswerOk("Unable to open \"temp.bas\" for output.");
    ThenNoDialogue();
    Play();
}

TEST_F(ScriptsEditorTest, UndoAndRedoAreTheEditorsHistoryAndRunOnce) {
    Start();
    ThenOpenEditor();
    ThenType("ab");
    // Moving the caret ends the run of typing, so the X becomes a step of its own. Without the
    // move "ab" and X might count as one, and the two steps expected below would not be certain.
    ThenKey(kKeyLeft);
    ThenType("X");
    Then("two steps in the editor's history", [&] {
        EXPECT_EQ(Area()->Text, "aXb");
        EXPECT_EQ(OpenEditor()->History()->UndoCount(), 2u);
        return true;
    });
    // Checks the caret along with the text: undo puts it back to 1, where X was typed, and redo
    // leaves it at 2, behind X. A key handled twice would undo "ab" as well.
    ThenKey('Z', kKeyCtrl);
    Then("one step undone", [&] {
        EXPECT_EQ(Area()->Text, "ab");
        EXPECT_EQ(Area()->Caret, 1);
        return true;
    });
    ThenKey('Y', kKeyCtrl);
    Then("redone", [&] {
        EXPECT_EQ(Area()->Text, "aXb");
        EXPECT_EQ(Area()->Caret, 2);
        return true;
    });
    ThenKey('Z', kKeyCtrl);
    ThenKey('Z', kKeyCtrl);
    Then("back to the empty text", [&] { return Area()->Text.empty(); });
    // Ctrl and Shift go down before Z. Only one of the two undone steps comes back, so the text is
    // "ab" and not "aXb".
    ThenKey('Z', kKeyCtrl, kKeyShift);
    Then("Ctrl+Shift+Z redoes", [&] { return Area()->Text == "ab"; });
    // Tab stays in the area and indents.
    ThenType("\t");
    Then("indented", [&] {
        EXPECT_EQ(GetFocus(), Area());
        // Three spaces are added, which brings the line from 2 to 5 characters. They are taken
        // back by a single undo below.
        EXPECT_EQ(Area()->Text, "ab   ");
        return true;
    });
    ThenKey('Z', kKeyCtrl);
    Then("the indent is one step", [&] { return Area()->Text == "ab"; });
    Play();
}

// Offsets run through the whole text and a line break counts as one. The first line has 10
// characters, so the second starts at 11 and its BETA, 6 characters on, covers 17 to 21.
TEST_F(ScriptsEditorTest, FindSelectsTheNextOccurrenceIgnoringCaseAndWraps) {
    Start();
    Scripts().SourceText = Lines({"Alpha beta", "gamma BETA", "delta"});
    ThenOpenEditor();
    ThenKey('F', kKeyCtrl);
    ThenAnswerOk(ScriptsEditor::kFindPrompt, "beta");
    Then("the first one", [&] {
        EXPECT_EQ(Area()->Anchor, 6);
        EXPECT_EQ(Area()->Caret, 10);
        return true;
    });
    // F3 repeats the last search without asking for the text again; the search starts after the
    // present match, or it would find the same one.
    ThenKey(kKeyF1 + 2);
    Then("F3 finds the next, in capitals", [&] {
        EXPECT_EQ(Area()->Anchor, 17);
        EXPECT_EQ(Area()->Caret, 21);
        return true;
    });
    ThenKey(kKeyF1 + 2);
    Then("and wraps at the end", [&] {
        EXPECT_EQ(Area()->Anchor, 6);
        EXPECT_EQ(Area()->Caret, 10);
        return true;
    });
    // A failed search shows two boxes, the prompt and then the message, and each needs its own
    // answer. Afterwards the old match must still be selected and the focus be back in the area.
    ThenKey('F', kKeyCtrl);
    ThenAnswerOk(ScriptsEditor::kFindPrompt, "omega");
    ThenAnswerOk("\"omega\" was not found.");
    Then("the selection stays", [&] {
        EXPECT_EQ(Area()->Anchor, 6);
        EXPECT_EQ(Area()->Caret, 10);
        EXPECT_EQ(GetFocus(), Area());
        return true;
    });
    Play();
}

TEST_F(ScriptsEditorTest, GoToLinePutsTheCaretAtThatLineInView) {
    Start();
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("' line " + std::to_string(i));
    Scripts().SourceText = Lines(lines);
    ThenOpenEditor();
    ThenKey('G', kKeyCtrl);
    ThenAnswerOk(ScriptsEditor::kLinePrompt, "150");
    Then("at the start of line 150, in view", [&] {
        TextArea* area = Area();
        EXPECT_EQ(area->Caret, area->LineStart(149));
        EXPECT_EQ(area->Anchor, area->Caret);
        // The scroll value is the first line in view, so index 149 is visible when it lies from
        // that value up to, but not including, the value plus VisibleLines.
        EXPECT_LE(area->VScroll->Value, 149);
        EXPECT_GT(area->VScroll->Value + area->VisibleLines, 149);
        return true;
    });
    // A number past the end is not refused: 9999 is taken back to the last line, index 199.
    ThenKey('G', kKeyCtrl);
    ThenAnswerOk(ScriptsEditor::kLinePrompt, "9999");
    Then("a line past the end goes to the last",
         [&] { return Area()->Caret == Area()->LineStart(199); });
    Play();
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

using test::ScriptsEditorTest;

constexpr const char* kAskSaveChanges = "The game database has unsaved changes.  Save them first?";

// Typed work of an open scripts editor counts as unsaved: a close asks, and
// Yes stores the text before saving; without typing nothing is asked.
TEST_F(ScriptsEditorTest, TextNotYetStoredIsAskedAboutAndSavedOnYes) {
    // The typed text is never confirmed with Ok, so it exists only in the open editor when the
    // window is asked to close.
    Start();
    ThenOpenEditor();
    ThenType("SUB A()");
    Then("close the window", [this] {
        window.RequestQuit();
        return true;
    });
    // Cancel must stop the close altogether: the next step waits until the box is gone and the
    // editor is still there. The second close then has to ask again.
    ThenAnswer(kAskSaveChanges, "Cancel");
    Then("still editing", [this] { return designer.Dialogue() == nullptr && Area() != nullptr; });
    Then("close the window again", [this] {
        window.RequestQuit();
        return true;
    });
    ThenAnswer(kAskSaveChanges, "Yes");
    // The name is typed in small letters and reported in capitals, and the file is loaded below
    // under the reported name.
    ThenAnswer("Please enter a filename:", "Ok", "typed.dat");
    ThenAnswer("Game database \"TYPED.DAT\" saved.", "OK");
    // The main loop is run directly because this script ends by closing the program. It returns
    // once the quit is carried out, and Finished then shows that no step was left over.
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    // A second, fresh database reads the file, so the check rests on what was written to disk and
    // not on what the editor still holds in memory.
    GameDatabase saved;
    ASSERT_TRUE(saved.Load("TYPED.DAT"));
    const auto* scripts = dynamic_cast<const ScriptsResource*>(saved.Find("GAME_SCRIPTS"));
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(scripts->SourceText, std::optional<std::string>("SUB A()"));
}

TEST_F(ScriptsEditorTest, AnOpenEditorWithoutTypingAsksNothing) {
    Start();
    ThenOpenEditor();
    Then("close the window", [this] {
        if (Area() == nullptr) return false;
        window.RequestQuit();
        return true;
    });
    // No answer is queued, so a question about unsaved changes would hold up the close. The loop
    // returning by itself with the display shut down is the proof that none was asked.
    RunMainLoop();
    EXPECT_TRUE(window.Finished());
    EXPECT_FALSE(GetDisplay().Initialised);
}

// Whatever window passes over the scripts editor, Ctrl+Z afterwards undoes
// the typing without a click to bring the editor back first.
TEST_F(ScriptsEditorTest, UndoReachesTheTextAfterAnyWindowClosesOverIt) {
    Start();
    ThenOpenEditor();
    // Queues one round for each kind of window. A round ends with the text undone to empty, so the
    // next one starts from the same state; the kind is captured by value because the steps play
    // after the loop is over.
    for (const test::PassingWindow kind : test::kPassingWindows) {
        ThenType("x");
        ThenOpenAndClose(kind);
        ThenChord('Z');
        // Expects instead of waiting, so a lost undo fails with the name of the window that caused
        // it.
        Then("undone", [this, kind] {
            EXPECT_EQ(Area()->Text, "") << test::NameOf(kind);
            EXPECT_EQ(GetFocus(), Area()) << test::NameOf(kind);
            return true;
        });
    }
    Play();
}

// Escape is Cancel; with a changed text it asks first, and Enter answers No.
TEST_F(ScriptsEditorTest, EscapeCancelsAndAsksFirstWhenTheTextChanged) {
    Start();
    ThenOpenEditor();
    ThenKey(kKeyEscape);
    // Closing an unchanged editor must not bring up the question, so a dialogue seen while waiting
    // for the form to go is a failure.
    Then("closed without a question", [&] {
        EXPECT_EQ(designer.Dialogue(), nullptr);
        return EditorForm() == nullptr;
    });
    ThenOpenEditor();
    ThenType("x");
    ThenKey(kKeyEscape);
    // Only waits for the question and leaves it open, so that the next step can answer it from the
    // keyboard.
    Then("asked", [&] { return designer.DialogueText() == ScriptsEditor::kAskDiscard; });
    // The base class's ThenKey is named explicitly because the fixture's own version waits until
    // no dialogue is up and would never press Enter on this box.
    EditorGuiTest::ThenKey(kKeyEnter);
    Then("No: the text stays", [&] {
        if (designer.Dialogue() != nullptr) return false;
        EXPECT_NE(EditorForm(), nullptr);
        EXPECT_EQ(Area()->Text, "x");
        EXPECT_EQ(GetFocus(), Area());
        return true;
    });
    // The text is still changed after the No, so Escape asks a second time; this time Yes throws
    // the text away.
    ThenKey(kKeyEscape);
    ThenAnswer(ScriptsEditor::kAskDiscard, "Yes");
    Then("closed", [&] { return EditorForm() == nullptr; });
    Play();
    // Nothing was confirmed with Ok in either round, so the record still has no text, not even an
    // empty one.
    EXPECT_FALSE(Scripts().SourceText.has_value());
}

TEST_F(ScriptsEditorTest, ASuccessfulCompileShowsWhatItMadeUntilTheNextEdit) {
    Start();
    Scripts().SourceText = Lines({"SUB A()", "END SUB", "SUB B()", "END SUB"});
    ThenOpenEditor();
    Then("no status yet", [&] { return OpenEditor()->Status().empty(); });
    ThenPress("Compile");
    Then("the status line", [&] {
        // The compile takes several frames and its progress window counts as a dialogue, so the
        // step waits for that to go and for a status to appear.
        if (designer.Dialogue() != nullptr || OpenEditor()->Status().empty()) return false;
        const std::string status = OpenEditor()->Status();
        unsigned functions = 0;
        unsigned bytes = 0;
        char end = 0;
        // sscanf returns the number of values it filled. Only 3 shows that the fixed words matched
        // up to the end, because the last character is read after "code"; it must be the full
        // stop.
        EXPECT_EQ(std::sscanf(status.c_str(), "Compiled: %u functions, %u bytes of code%c",
                              &functions, &bytes, &end),
                  3)
            << status;
        EXPECT_EQ(functions, 2u);
        EXPECT_GT(bytes, 0u);
        EXPECT_EQ(end, '.');
        return true;
    });
    // The button was pressed last, so the area is clicked to receive the apostrophe typed next.
    Then("back into the text", [&] {
        designer.ClickOn(Area());
        return true;
    });
    ThenType("'");
    Then("gone with the edit", [&] { return OpenEditor()->Status().empty(); });
    ThenPress("Compile");
    Then("shown again", [&] { return !OpenEditor()->Status().empty(); });
    // Ctrl+Z follows the button directly, without a click into the text, and must still undo the
    // apostrophe. Undo counts as an edit, so the status goes as it did after typing.
    ThenKey('Z', kKeyCtrl);
    Then("gone with the undo", [&] { return OpenEditor()->Status().empty(); });
    Play();
}

}  // namespace
}  // namespace tarn
