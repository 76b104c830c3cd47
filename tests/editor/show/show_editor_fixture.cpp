/*
 * Turns a designer's moves on the show editor into queued steps that run later, inside the main
 * loop. A step returns false while its form, dialog or list is not ready and is then tried again,
 * so controls are looked up when a step runs and not when it is queued. AddShow has to come first,
 * since the form title, the editor lookup and the browser row all depend on the show it sets. The
 * larger moves chain the smaller ones, and Describe turns the resulting cast into text for
 * comparisons.
 */
#include "show_editor_fixture.h"

#include "database/game_database.h"
#include "gui/controls/button.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/panel.h"
#include "labelled_fields.h"
#include "platform/window/window_message.h"

namespace tarn::test {

ShowResource& ShowEditorTest::AddShow(const std::string& name) {
    auto show = std::make_unique<ShowResource>();
    show->SetResourceName(name);
    // Taken before the move, because the database owns the show from then on. The pointer follows
    // the latest AddShow and is valid as long as the database keeps that record.
    show_ = show.get();
    EXPECT_TRUE(Database().Add(std::move(show)));
    return *show_;
}

Form* ShowEditorTest::EditorForm() const {
    return designer.FormTitled("Editing Show Resource \"" + show_->ResourceName() + "\"");
}

ShowEditor* ShowEditorTest::Editor() const {
    // The cast gives null for a missing editor as well as for one of another type, so steps can
    // wait on a null result.
    return dynamic_cast<ShowEditor*>(editor->Editors().EditorOf(EditorForm()));
}

Form* ShowEditorTest::DialogTitled(const char* caption) const {
    Form* dialogue = designer.Dialogue();
    // Just the dialogue on top is compared, so a dialog is not found while a message box lies over
    // it.
    return dialogue != nullptr && dialogue->TitleLabel->Text == caption ? dialogue : nullptr;
}

void ShowEditorTest::ThenOpenShow() {
    ThenChoose({"Resource", "Edit Resource"});
    Then("open *SHOWS*", [this] {
        Form* browser = editor->Browser().BrowserForm();
        return browser != nullptr && designer.OpenGroup(Designer::ListOf(browser), "*SHOWS*");
    });
    Then("edit the show", [this] {
        Form* browser = editor->Browser().BrowserForm();
        return browser != nullptr &&
               designer.ClickRow(Designer::ListOf(browser), show_->ResourceName(), true);
    });
    Then("the show editor opens", [this] { return Editor() != nullptr && !designer.Dialogue(); });
}

void ShowEditorTest::ThenPress(const std::string& caption) {
    Then("press " + caption, [this, caption] {
        return designer.Dialogue() == nullptr && designer.Press(EditorForm(), caption);
    });
}

void ShowEditorTest::ThenPressTimeline(int x, int y, int button) {
    Then("press " + std::to_string(button) + " at " + std::to_string(x) + "," + std::to_string(y),
         [this, x, y, button] {
             if (designer.Dialogue() != nullptr || Editor() == nullptr) return false;
             const Panel* panel = Editor()->TimelinePanel();
             // The window takes absolute coordinates. The panel does not exist yet when the step
             // is queued, so its position is added here, when the step runs.
             const int sx = panel->AbsoluteX() + x, sy = panel->AbsoluteY() + y;
             window.MoveMouse(sx, sy);
             window.PressButton(button, sx, sy);
             window.ReleaseButton(button, sx, sy);
             return true;
         });
}

void ShowEditorTest::ThenDoubleClickTimeline(int x, int y) {
    Then("double-click at " + std::to_string(x) + "," + std::to_string(y), [this, x, y] {
        if (designer.Dialogue() != nullptr || Editor() == nullptr) return false;
        const Panel* panel = Editor()->TimelinePanel();
        designer.DoubleClickAt(panel->AbsoluteX() + x, panel->AbsoluteY() + y);
        return true;
    });
}

void ShowEditorTest::ThenDrag(int x0, int y, std::vector<int> toX) {
    Then("drag from " + std::to_string(x0), [this, x0, y, toX] {
        if (designer.Dialogue() != nullptr || Editor() == nullptr) return false;
        const Panel* panel = Editor()->TimelinePanel();
        const int ax = panel->AbsoluteX(), ay = panel->AbsoluteY() + y;
        window.MoveMouse(ax + x0, ay);
        window.PressButton(0, ax + x0, ay);
        // Keeps the last point so that the button is released where the pointer stands. With an
        // empty toX that is the starting point.
        int last = x0;
        for (int x : toX) {
            window.MoveMouse(ax + x, ay);
            last = x;
        }
        window.ReleaseButton(0, ax + last, ay);
        return true;
    });
}

void ShowEditorTest::ThenCtrl(char key) {
    // The window reads held keys when the press is handled: the release
    // comes a step later.
    Then(std::string("Ctrl+") + key, [this, key] {
        if (designer.Dialogue() != nullptr) return false;
        window.PressKey(platform::kKeyCtrl);
        // The character itself serves as the key code, so callers pass the capital letter, as in
        // 'Z'. Ctrl goes down first so that it is already held when the letter arrives.
        window.PressKey(static_cast<uint32_t>(key));
        return true;
    });
    Then(std::string("release Ctrl+") + key, [this, key] {
        window.ReleaseKey(static_cast<uint32_t>(key));
        window.ReleaseKey(platform::kKeyCtrl);
        return true;
    });
}

void ShowEditorTest::ThenEnterInDialog(const char* caption, const std::string& label,
                                       const std::string& text) {
    // The caption is captured as a pointer and read when the step runs, so it must outlive the
    // main loop, as the dialogs' constants do.
    Then("enter " + text + " as " + label, [this, caption, label, text] {
        EditField* field = FieldBeside(DialogTitled(caption), label);
        if (field == nullptr) return false;
        designer.ClickOn(field);
        // One backspace for each character present empties the field when the caret stands behind
        // the text; the new text follows in the same input.
        designer.Type(std::string(field->Text.size(), '\b') + text);
        return true;
    });
}

void ShowEditorTest::ThenPressInDialog(const char* caption, const std::string& button) {
    Then("press " + button + " on " + caption,
         [this, caption, button] { return designer.Press(DialogTitled(caption), button); });
}

ComboBox* ShowEditorTest::ComboBeside(Form* form, const std::string& label) {
    return static_cast<ComboBox*>(ControlBeside(form, label, kTypeComboBox));
}

void ShowEditorTest::ThenChooseInDialog(const char* caption, const std::string& label,
                                        const std::string& entry) {
    Then("open the " + label + " list", [this, caption, label] {
        ComboBox* combo = ComboBeside(DialogTitled(caption), label);
        if (combo == nullptr) return false;
        designer.ClickOn(combo->ArrowButton);
        return true;
    });
    // A separate step, because the list has to be visible before a row can be clicked. The combo
    // is looked up again instead of keeping a pointer from the step before.
    Then("choose " + entry, [this, caption, label, entry] {
        ComboBox* combo = ComboBeside(DialogTitled(caption), label);
        if (combo == nullptr || combo->List() == nullptr || !combo->List()->Visible) return false;
        return designer.ClickRow(combo->List(), entry);
    });
}

void ShowEditorTest::ThenAddCast(const std::string& name, const std::string& kind) {
    ThenPress("Add Cast");
    ThenEnterInDialog(CastMemberDialog::kCaption, "Name:", name);
    // A new member starts as an image, so that kind needs no choice.
    if (kind != "Image") ThenChooseInDialog(CastMemberDialog::kCaption, "Type:", kind);
    ThenPressInDialog(CastMemberDialog::kCaption, "Ok");
}

void ShowEditorTest::ThenAddAction(int x, int row, const std::string& time,
                                   const std::string& length) {
    // Row 1 gives y 30, the middle of a row 20 pixels high. The place must be free, because a
    // double click on a bar edits that action. The time typed next replaces the one taken from x.
    ThenDoubleClickTimeline(x, row * 20 + 10);
    ThenEnterInDialog(CastActionDialog::kCaption, "Time:", time);
    ThenEnterInDialog(CastActionDialog::kCaption, "Length:", length);
    ThenPressInDialog(CastActionDialog::kCaption, "Ok");
}

void ShowEditorTest::ThenAnswerOk(const std::string& message) {
    ThenAnswer(message, "OK");
}

std::vector<std::string> Describe(const ShowResource& show) {
    std::vector<std::string> lines;
    for (const CastMember& member : show.Cast) {
        // to_string prints the kind as a number; appending the 8-bit value directly would add a
        // character instead. An image named LOGO with one action reads "LOGO 1 [0 1000 500]".
        std::string line = member.Name + " " + std::to_string(member.CastKind);
        for (const CastAction& action : member.Actions) {
            line += " [" + std::to_string(action.ActionType) + " " + std::to_string(action.Time) +
                    " " + std::to_string(action.Length) + "]";
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tarn::test
