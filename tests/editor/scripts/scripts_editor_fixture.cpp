/*
 * Drives the scripts editor by queueing steps that a scripted window plays one at a time as the
 * program runs out of input. The Then helpers therefore do nothing when called: they capture their
 * arguments by value and act later, in the order they were queued. Steps that type or press wait
 * until no dialogue covers the editor, while the answering step waits until one does. The lookups
 * search the open forms afresh on each call and return null while the editor is closed, so a step
 * can use them as its readiness test.
 */
#include "scripts_editor_fixture.h"

#include "database/records/scripts_resource.h"
#include "editor/editors/scripts/scripts_editor.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/text_area.h"

namespace tarn::test {

// The break goes between lines and not after the last one: {"a", "b"} gives "a\rb", and a final
// empty string is what adds a trailing break.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\r';
        text += lines[i];
    }
    return text;
}

void ScriptsEditorTest::SetUp() {
    EditorGuiTest::SetUp();
    window.OnPresent = [this] {
        const std::string text = editor->Progress().Text();
        // Records a text only when it differs from the one before, so A, A, B, A is kept as A, B,
        // A. Texts replaced between two presented frames are not seen at all.
        if (!text.empty() && (progressSeen.empty() || progressSeen.back() != text))
            progressSeen.push_back(text);
    };
}

ScriptsResource& ScriptsEditorTest::Scripts() {
    // The record must exist before this is called, since the result of Find is dereferenced
    // unchecked; a record of another type makes the cast throw.
    return dynamic_cast<ScriptsResource&>(*Database().Find("GAME_SCRIPTS"));
}

Form* ScriptsEditorTest::EditorForm() const {
    return designer.FormTitled(kCaption);
}

TextArea* ScriptsEditorTest::Area() const {
    Form* form = EditorForm();
    if (form == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeTextArea) return static_cast<TextArea*>(child.get());
    }
    return nullptr;
}

ScriptsEditor* ScriptsEditorTest::OpenEditor() const {
    for (const auto& open : editor->Editors().Editors()) {
        if (auto* scripts = dynamic_cast<ScriptsEditor*>(open.get())) return scripts;
    }
    return nullptr;
}

void ScriptsEditorTest::ThenOpenEditor() {
    // Each stage waits for the one before: the browser form must exist before its row is
    // double-clicked, and the last step holds until the area has the focus, so keys queued next
    // land in the text.
    ThenChoose({"Resource", "Edit Resource"});
    Then("double-click GAME_SCRIPTS", [this] {
        return editor->Browser().BrowserForm() != nullptr &&
               designer.ClickRow(editor->Browser().List(), "GAME_SCRIPTS", true);
    });
    Then("the editor is open", [this] { return Area() != nullptr && GetFocus() == Area(); });
}

void ScriptsEditorTest::ThenType(const std::string& text) {
    // Only the first 20 characters go into the step's name, which keeps failure messages short for
    // whole scripts.
    Then("type " + text.substr(0, 20), [this, text] {
        if (designer.Dialogue() != nullptr) return false;
        designer.Type(text);
        return true;
    });
}

void ScriptsEditorTest::ThenKey(uint32_t key, uint32_t modifier, uint32_t second) {
    // Press and release are separate steps, so the program has taken the press before the release
    // arrives. The modifiers go down before the key and come up after it.
    Then("press key " + std::to_string(key), [this, key, modifier, second] {
        if (designer.Dialogue() != nullptr) return false;
        if (modifier != 0) window.PressKey(modifier);
        if (second != 0) window.PressKey(second);
        window.PressKey(key);
        return true;
    });
    // This step does not wait for dialogues to close, because the key may just have opened one, as
    // Ctrl+F does; the keys would otherwise stay held behind it.
    Then("release key " + std::to_string(key), [this, key, modifier, second] {
        window.ReleaseKey(key);
        if (second != 0) window.ReleaseKey(second);
        if (modifier != 0) window.ReleaseKey(modifier);
        return true;
    });
}

void ScriptsEditorTest::ThenPress(const std::string& caption) {
    Then("press " + caption, [this, caption] {
        return designer.Dialogue() == nullptr && designer.Press(EditorForm(), caption);
    });
}

void ScriptsEditorTest::ThenAnswerOk(const std::string& text, const std::string& typed) {
    Then("answer \"" + text + "\"", [this, text, typed] {
        Form* box = designer.Dialogue();
        if (box == nullptr) return false;
        // A message box says "OK", an input box "Ok".
        bool input = false;
        // The caption of the button tells the two kinds of box apart, so callers need not say
        // which one they expect.
        for (const auto& child : box->Children()) {
            input = input || (child->TypeId() == kTypeButton &&
                              static_cast<const Button*>(child.get())->Text == "Ok");
        }
        return designer.Answer(text, input ? "Ok" : "OK", typed);
    });
}

void ScriptsEditorTest::ThenNoDialogue() {
    Then("nothing more is shown", [this] {
        // The compile's progress window stays up while it shows its messages.
        if (editor->Progress().IsShown() &&
            designer.Dialogue() == editor->Progress().ProgressForm())
            return false;
        // Any other box on top fails the test at once instead of being waited out, so expected
        // messages must be answered by earlier steps.
        EXPECT_EQ(designer.Dialogue(), nullptr) << designer.DialogueText();
        EXPECT_FALSE(editor->Progress().IsShown());
        return true;
    });
}

}  // namespace tarn::test
