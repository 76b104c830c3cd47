// F5 in the scripts editor: a function of the text as it stands, called in the
// script machine, with what it did in the "Script Run" form.
#include <gtest/gtest.h>

#include "database/records/scripts_resource.h"
#include "editor/editors/scripts/scripts_editor.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "gui/controls/text_area.h"
#include "platform/window/window_message.h"
#include "scripts_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;
using test::Lines;
using test::ScriptsEditorTest;
using namespace platform;

// The function keys have consecutive codes, so F5 is four after F1.
constexpr uint32_t kKeyF5 = kKeyF1 + 4;

// Three functions for three outcomes: FACT returns a value, GREET calls the host and returns
// nothing, and SPIN never ends by itself.
const std::string kScript = Lines({
    "FUNCTION FACT(N AS LONG) AS LONG",
    "IF N <= 1 THEN",
    "FACT = 1",
    "ELSE",
    "FACT = N * FACT(N - 1)",
    "END IF",
    "END FUNCTION",
    "SUB GREET(P AS LONG)",
    "SendPlayer(P, \"Hi\", 15)",
    "END SUB",
    "SUB SPIN()",
    "WHILE 1",
    "WEND",
    "END SUB",
});

// Each run goes through the keyboard and the prompt, and its outcome is read from the rows of the
// form, so these tests cover the whole way from the key to the list.
class ScriptRunTest : public ScriptsEditorTest {
protected:
    std::vector<std::string> RunRows() const {
        Form* form = designer.FormTitled("Script Run");
        return form ? Designer::Rows(Designer::ListOf(form)) : std::vector<std::string>{"<none>"};
    }
    // Queues the key and then the answer. ThenKey waits until no dialogue is up, so a message left
    // over from an earlier run has to be answered before the next ThenRun can proceed.
    void ThenRun(const std::string& call) {
        ThenKey(kKeyF5);
        ThenAnswerOk(ScriptsEditor::kRunPrompt, call);
    }
    // The run form is up and not covered by a modal box.
    void ThenRunFormShows(const std::string& what, std::function<void()> check) {
        // The check is captured by value because the step runs after this helper has returned. It
        // is called once, when the form is ready; until then the step returns false and is tried
        // again after the next frame.
        Then(what, [this, check] {
            if (designer.Dialogue() != nullptr || designer.FormTitled("Script Run") == nullptr)
                return false;
            check();
            return true;
        });
    }
};

TEST_F(ScriptRunTest, ARecursiveFactorialGivesItsResultInTheRunForm) {
    Start();
    Scripts().SourceText = kScript;
    ThenOpenEditor();
    ThenRun("FACT 5");
    ThenRunFormShows("the result", [&] {
        // FACT calls itself down to 1, so the value is 5 * 4 * 3 * 2 * 1 = 120.
        EXPECT_EQ(RunRows(), (std::vector<std::string>{"result: 120"}));
        // The run compiled the text as Compile does.
        EXPECT_EQ(Scripts().Compiled.Functions().size(), 3u);
        EXPECT_FALSE(designer.FormTitled("Script Run")->Modal);
    });
    // The form does not hold the editor up: the designer types on meanwhile.
    Then("click into the area", [&] {
        // Clear of the run form at the top left.
        designer.ClickAt(Area()->AbsoluteX() + 600, Area()->AbsoluteY() + 300);
        return true;
    });
    ThenType("'");
    // Compares only the length, so it holds wherever the click put the caret: the script's
    // characters plus the one apostrophe.
    Then("typed", [&] { return Area()->TextLength == static_cast<int>(kScript.size()) + 1; });
    // The click into the area gave the editor the front, so the form is clicked 8 pixels below its
    // top edge, on the title, before its button is pressed.
    Then("bring the run form forward by its title", [&] {
        Form* run = designer.FormTitled("Script Run");
        designer.ClickAt(run->AbsoluteX() + 200, run->AbsoluteY() + 8);
        return true;
    });
    Then("close the run form",
         [&] { return designer.Press(designer.FormTitled("Script Run"), "Close"); });
    Then("gone", [&] { return designer.FormTitled("Script Run") == nullptr; });
    Play();
}

// The name is typed in lower case to show that the lookup ignores case. The host call is listed
// first with the argument 7 put in for P, and a SUB ends with "result: none".
TEST_F(ScriptRunTest, HostCallsAreListedInOrderAndARunawayLoopEndsAtTheLimit) {
    Start();
    Scripts().SourceText = kScript;
    ThenOpenEditor();
    ThenRun("greet 7");
    ThenRunFormShows("the host call", [&] {
        EXPECT_EQ(RunRows(),
                  (std::vector<std::string>{"SENDPLAYER(7, \"Hi\", 15)", "result: none"}));
    });
    // F5 belongs to the editor, so the focus goes back to its text before the next run is asked
    // for.
    Then("back into the text", [&] {
        designer.ClickAt(Area()->AbsoluteX() + 600, Area()->AbsoluteY() + 300);
        return true;
    });
    ThenRun("SPIN");
    Then("the fault line", [&] {
        if (designer.Dialogue() != nullptr) return false;
        const std::vector<std::string> rows = RunRows();
        // The form of the GREET run may still be showing its two rows, so the step waits for a
        // single row that is not a plain result. This is why ThenRunFormShows would not do here.
        if (rows.size() != 1 || rows[0] == "result: none") return false;
        // rfind with position 0 can match only at the start, so this is a prefix test; whatever
        // follows the limit in the row is left open.
        EXPECT_EQ(rows[0].rfind("instruction limit of 10000000 reached", 0), 0u) << rows[0];
        return true;
    });
    Play();
}

// Both mistakes are caught before anything runs. Each gets a message that must be answered, and no
// form is opened even for FACT, which does exist.
TEST_F(ScriptRunTest, AnUnknownFunctionOrAWrongArgumentCountGetsAMessage) {
    Start();
    Scripts().SourceText = kScript;
    ThenOpenEditor();
    ThenRun("NOSUCH 1");
    ThenAnswerOk("no script function named NOSUCH");
    ThenRun("FACT 1 2");
    ThenAnswerOk("FACT takes 1 argument(s), 2 given");
    ThenNoDialogue();
    Then("no run form", [&] { return designer.FormTitled("Script Run") == nullptr; });
    Play();
}

// A itself is declared properly, but the run compiles the whole text first, so the bad second line
// is enough to stop it.
TEST_F(ScriptRunTest, ACompileErrorStopsTheRun) {
    Start();
    Scripts().SourceText = Lines({"SUB A()", "oops", "END SUB"});
    ThenOpenEditor();
    ThenRun("A");
    ThenAnswerOk("Error on line 2: invalid function 'OOPS'");
    ThenNoDialogue();
    Then("no run form", [&] { return designer.FormTitled("Script Run") == nullptr; });
    Play();
}

TEST_F(ScriptRunTest, TheRunFormOpensBelowTheMenuBarAndEscapeClosesIt) {
    Start();
    Scripts().SourceText = kScript;
    ThenOpenEditor();
    ThenRun("FACT 5");
    ThenRunFormShows("below the menu bar", [&] {
        const Form* run = designer.FormTitled("Script Run");
        // The bar is looked up among the screen's children rather than assumed at a fixed height.
        // Should the loop meet no menu bar, the check after it still demands a position below the
        // top edge.
        for (const auto& child : GetScreen()->Children()) {
            if (child->TypeId() == kTypeMenuBar) {
                EXPECT_GE(run->Y, child->Y + child->Height);
            }
        }
        EXPECT_GT(run->Y, 0);
    });
    ThenKey(kKeyEscape);
    // The form must already be gone once the key is released, so this expects instead of waiting.
    // The focus has to return to the area without a click.
    Then("closed, the typing goes on in the text", [&] {
        EXPECT_EQ(designer.FormTitled("Script Run"), nullptr);
        EXPECT_EQ(GetFocus(), Area());
        return true;
    });
    Play();
}

}  // namespace
}  // namespace tarn
