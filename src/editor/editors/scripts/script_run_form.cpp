/*
 * Builds a form that shows a script call and the lines of its outcome, and returns while the form
 * is still open. The button and the dialog keys share one closing action, and the form has no
 * result to hand back, so the caller needs the returned pointer only to close it early.
 */
#include "editor/editors/scripts/script_run_form.h"

#include <algorithm>

#include "editor/framework/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"

namespace tarn {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 300;
// Top left, so that its title bar stays in sight above the scripts editor
// when the designer goes back to the text, and just below the menu bar.
constexpr int kLeft = 10;
constexpr int kGap = 4;

}  // namespace

Form* ShowScriptRunForm(const std::string& call, const std::vector<std::string>& lines) {
    Screen* screen = GetScreen();
    Form* form = screen ? CreateForm(screen, kLeft, MenuBarBottom(*screen) + kGap, kWidth, kHeight)
                        : nullptr;
    if (form == nullptr) return nullptr;
    form->SetTitle("Script Run");
    Label* label = CreateLabel(form, 10, 30, kWidth - 20, 20);
    ListBox* list = CreateListBox(form, 10, 55, kWidth - 20, kHeight - 100);
    // The action outlives this function, so it holds a reference that yields none once the form is
    // gone, instead of a raw pointer.
    ControlRef<Form> self(form);
    auto closeRun = [self] {
        if (Form* f = self.Get()) f->Destroy();
    };
    Button* close = CreateCaptionedButton(form, kWidth - 90, kHeight - 36, 80, 25, "Close",
                                          [closeRun](Control*) { closeRun(); });
    // One check covers the three controls, so a partly built form is destroyed here and never
    // returned.
    if (label == nullptr || list == nullptr || close == nullptr) {
        form->Destroy();
        return nullptr;
    }
    label->SetText(call);
    for (const std::string& line : lines) list->AddItem(nullptr, line.c_str(), 0);
    list->UpdateScrollRange();
    // There is nothing to accept or refuse, so both actions are the same close.
    InstallDialogKeys(*form, closeRun, closeRun);
    form->BringToFront();
    SetFocus(form);
    return form;
}

}  // namespace tarn
