// The show editor opened on a show from the resource browser, with the
// designer's moves on its timeline and dialogs.
#pragma once

#include <string>
#include <vector>

#include "database/records/show_resource.h"
#include "editor/editors/show/cast_action_dialog.h"
#include "editor/editors/show/cast_member_dialog.h"
#include "editor/editors/show/show_editor.h"
#include "editor_gui_fixture.h"

namespace tarn {
class ComboBox;
}

namespace tarn::test {

class ShowEditorTest : public EditorGuiTest {
protected:
    ShowResource& AddShow(const std::string& name = "INTRO");
    ShowResource& Show() { return *show_; }
    Form* EditorForm() const;
    ShowEditor* Editor() const;
    Form* DialogTitled(const char* caption) const;

    // Resource > Edit Resource, *SHOWS*, the show.
    void ThenOpenShow();
    void ThenPress(const std::string& caption);
    // A press (0 left, 1 right) at timeline coordinates, and its release.
    void ThenPressTimeline(int x, int y, int button = 0);
    void ThenDoubleClickTimeline(int x, int y);
    // Presses at (x0, y), moves to each x with the button held, releases.
    void ThenDrag(int x0, int y, std::vector<int> toX);
    // Ctrl+key on the editor's form.
    void ThenCtrl(char key);
    // Types into the field beside label on the dialog on top (replacing its text).
    void ThenEnterInDialog(const char* caption, const std::string& label, const std::string& text);
    void ThenPressInDialog(const char* caption, const std::string& button);
    // Opens the combo beside label on the dialog and picks the entry.
    void ThenChooseInDialog(const char* caption, const std::string& label,
                            const std::string& entry);
    // "Add Cast" with a name and kind ("Image", "Text", "Light"), then "Ok".
    void ThenAddCast(const std::string& name, const std::string& kind = "Image");
    // A double click on an empty place of a row, the action dialog filled in, "Ok".
    void ThenAddAction(int x, int row, const std::string& time, const std::string& length);
    void ThenAnswerOk(const std::string& message);

    static ComboBox* ComboBeside(Form* form, const std::string& label);

private:
    ShowResource* show_ = nullptr;
};

// The cast as "name kind [type time length] ..." lines, for comparisons.
std::vector<std::string> Describe(const ShowResource& show);

}  // namespace tarn::test
