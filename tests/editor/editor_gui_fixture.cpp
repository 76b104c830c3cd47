#include "editor_gui_fixture.h"

#include "gui/controls/control_state.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/display.h"
#include "gui/sound/toolkit_sound.h"

namespace tarn::test {

void EditorGuiTest::SetUp() {
    InstallStandardControls();
    InstallToolkitSound();
    EditorRunOptions options;
    options.Sleep = [this](uint32_t ms) { window.AdvanceClock(ms); };
    editor = std::make_unique<EditorApplication>(window, options);
    window.Describe = [this] {
        Form* dialogue = designer.Dialogue();
        return dialogue ? "a dialogue saying \"" + designer.DialogueText() + "\""
                        : std::string("no dialogue");
    };
}

void EditorGuiTest::TearDown() {
    ShutdownDisplay();
    editor.reset();
}

void EditorGuiTest::Start() {
    ASSERT_TRUE(editor->StartUp(EditorSettings{}));
    // The main loop's first frame, the first with the database label.
    PumpFrame();
}

void EditorGuiTest::Play() {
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
    for (const std::string& entry : path) {
        if (first) {
            Then("open menu " + entry, [this, entry] { return designer.OpenMenu(entry); });
        } else {
            Then("choose " + entry, [this, entry] { return designer.Choose(entry); });
        }
        first = false;
    }
}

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
