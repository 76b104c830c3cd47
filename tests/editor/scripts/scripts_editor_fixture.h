// The scripts editor opened the way a designer opens it, with helpers for its
// area, keys and the texts the compile shows.
#pragma once

#include <string>
#include <vector>

#include "editor_gui_fixture.h"

namespace tarn {
class ScriptsEditor;
class ScriptsResource;
class TextArea;
}  // namespace tarn

namespace tarn::test {

// Lines joined with the text area's line breaks.
std::string Lines(const std::vector<std::string>& lines);

class ScriptsEditorTest : public EditorGuiTest {
protected:
    static constexpr const char* kCaption = "Editing Scripts Resource \"GAME_SCRIPTS\"";

    void SetUp() override;

    ScriptsResource& Scripts();
    Form* EditorForm() const;
    TextArea* Area() const;
    ScriptsEditor* OpenEditor() const;

    // Resource > Edit Resource, a double click on GAME_SCRIPTS.
    void ThenOpenEditor();
    void ThenType(const std::string& text);
    // A key pressed while Ctrl (17) or Shift (16) is held (modifier 0: none).
    void ThenKey(uint32_t key, uint32_t modifier = 0, uint32_t second = 0);
    void ThenPress(const std::string& caption);
    // The message or input box on top says text exactly (typed goes into an input box).
    void ThenAnswerOk(const std::string& text, const std::string& typed = "");
    // Nothing is shown over the editor after the compile.
    void ThenNoDialogue();

    // Every different text the progress window showed, in order.
    std::vector<std::string> progressSeen;
};

}  // namespace tarn::test
