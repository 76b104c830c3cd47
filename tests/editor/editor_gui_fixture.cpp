/*
 * Runs the whole editor in a test window and drives it by a script of steps. A test calls Start,
 * queues steps with the Then helpers and calls Play, which pumps frames until the script is
 * finished. A step that returns false is tried again, so steps wait for menus and dialogues to
 * appear without fixed delays. The window, the designer and the editor are shared by all steps.
 */
#include "editor_gui_fixture.h"

#include "editor/app/database_commands.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/display.h"
#include "gui/sound/toolkit_sound.h"
#include "platform/window/window_message.h"

namespace tarn::test {

void EditorGuiTest::SetUp() {
    InstallStandardControls();
    InstallToolkitSound();
    EditorRunOptions options;
    // Sleeping moves the window's clock forward in place of a real wait, so time passes for the
    // editor while the test runs at full speed.
    options.Sleep = [this](uint32_t ms) { window.AdvanceClock(ms); };
    editor = std::make_unique<EditorApplication>(window, options);
    window.Describe = [this] {
        Form* dialogue = designer.Dialogue();
        return dialogue ? "a dialogue saying \"" + designer.DialogueText() + "\""
                        : std::string("no dialogue");
    };
}

void EditorGuiTest::TearDown() {
    // The display is shut down while the editor object still exists; only then is the editor
    // released.
    ShutdownDisplay();
    editor.reset();
}

void EditorGuiTest::Start() {
    // A failed ASSERT returns from this function only, so the frame below is skipped but the
    // calling test carries on.
    ASSERT_TRUE(editor->StartUp(EditorSettings{}));
    // The main loop's first frame, the first with the database label.
    PumpFrame();
}

void EditorGuiTest::Play() {
    // The loop also ends when the display is down or a fatal error is pending, since the script
    // might then never finish. The final expectation tells such a stop from a completed script.
    const Display& display = GetDisplay();
    while (!window.Finished() && display.Initialised && !display.FatalPending) PumpFrame();
    // The last step's input.
    if (display.Initialised && !display.FatalPending) PumpFrame();
    EXPECT_TRUE(window.Finished());
}

void EditorGuiTest::ThenAnswer(const std::string& text, const std::string& button,
                               const std::string& typed) {
    Then("answer \"" + text + "\" with " + button,
         [this, text, button, typed] { return designer.Answer(text, button, typed); });
}

void EditorGuiTest::ThenChoose(std::initializer_list<std::string> path) {
    bool first = true;
    // The first entry is looked for on the menu bar, the others in open drop-downs. Each is a step
    // of its own, so the next drop-down has time to appear: {"File", "Save Database"} gives two
    // steps.
    for (const std::string& entry : path) {
        if (first) {
            Then("open menu " + entry, [this, entry] { return designer.OpenMenu(entry); });
        } else {
            Then("choose " + entry, [this, entry] { return designer.Choose(entry); });
        }
        first = false;
    }
}

const char* NameOf(PassingWindow kind) {
    switch (kind) {
        case PassingWindow::SaveAndItsMessage:
            return "File > Save Database and its message";
        case PassingWindow::NameBoxEscaped:
            return "the new map's name box";
        case PassingWindow::BrowserEscaped:
            return "the resource browser";
        case PassingWindow::InfoFormClosed:
            return "the Database Info form";
    }
    // Reached only by a value outside the cases above; a new kind needs its own case here and in
    // ThenOpenAndClose.
    return "";
}

void EditorGuiTest::ThenOpenAndClose(PassingWindow kind) {
    switch (kind) {
        case PassingWindow::SaveAndItsMessage:
            // Set inside a step so that it happens in script order. With a path present, saving
            // goes straight to its message and asks for no filename.
            Then("the database has a file name", [this] {
                Database().Path = "GAME.DAT";
                return true;
            });
            ThenChoose({"File", "Save Database"});
            ThenAnswer(command_text::Saved("GAME.DAT"), "OK");
            break;
        case PassingWindow::NameBoxEscaped:
            ThenChoose({"Resource", "New Resource", "Map"});
            // Waits for the box to be on top, so that Escape is not sent before there is anything
            // to close.
            Then("the name box", [this] {
                return designer.DialogueText() == "Enter a name for the new map resource:";
            });
            ThenKey(platform::kKeyEscape);
            break;
        case PassingWindow::BrowserEscaped:
            ThenChoose({"Resource", "Edit Resource"});
            Then("the browser", [this] { return editor->Browser().IsShown(); });
            ThenKey(platform::kKeyEscape);
            break;
        case PassingWindow::InfoFormClosed:
            ThenChoose({"File", "Database Info"});
            Then("close Database Info",
                 [this] { return designer.Press(designer.FormTitled("Database Info"), "Close"); });
            break;
    }
    Then("nothing is left open over the editor", [this] { return designer.Dialogue() == nullptr; });
}

void EditorGuiTest::ThenKey(uint32_t key) {
    Then("press key " + std::to_string(key), [this, key] {
        window.PressKey(key);
        if (key == platform::kKeyEnter) window.TypeChar(13);  // as SDL sends it
        window.ReleaseKey(key);
        return true;
    });
}

void EditorGuiTest::ThenChord(uint32_t key, bool shift) {
    // Held keys are read while the press is handled: released a step later.
    Then("ctrl chord", [this, key, shift] {
        window.PressKey(platform::kKeyCtrl);
        if (shift) window.PressKey(platform::kKeyShift);
        window.PressKey(key);
        return true;
    });
    // Lets go in the reverse order, the modifiers last.
    Then("release the chord", [this, key, shift] {
        window.ReleaseKey(key);
        if (shift) window.ReleaseKey(platform::kKeyShift);
        window.ReleaseKey(platform::kKeyCtrl);
        return true;
    });
}

// Scans column by column from the left and returns the first x with a near-white pixel, or -1 if
// there is none. All three channels must exceed 0xE0 (224), so 0xFFFFFF counts and a grey of
// 0xC0C0C0 does not. Anything left of x 300 is ignored.
int EditorGuiTest::LabelLeftEdge() const {
    for (int x = 300; x < 796; ++x) {
        for (int y = 2; y < 14; ++y) {
            const uint32_t rgb = window.PresentedRgb(x, y);
            if ((rgb >> 16 & 0xFF) > 0xE0 && (rgb >> 8 & 0xFF) > 0xE0 && (rgb & 0xFF) > 0xE0)
                return x;
        }
    }
    return -1;
}

}  // namespace tarn::test
