/*
 * Builds a modal form with one label the first time a text has to be shown, then reuses it for
 * later texts until it is hidden.
 */
#include "editor/framework/progress_window.h"

#include "editor/framework/forms/form_layout.h"
#include "gui/controls/control.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"

namespace tarn {

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 70;
}  // namespace

ProgressWindow::~ProgressWindow() {
    Hide();
}

bool ProgressWindow::Show(const std::string& text) {
    if (!form_) {
        Form* form = CreateCentredForm(kWidth, kHeight, "Please Wait ...");
        if (form == nullptr) return false;
        form->SetModal(true);
        // (400 - 390) / 2 = 5 leaves the same margin left and right of the label.
        Label* label = CreateLabel(form, (kWidth - 390) / 2, 30, 390, 35);
        if (label == nullptr) {
            // form_ is still unset here, so Hide could not reach this form; it has to be destroyed
            // by hand.
            form->Destroy();
            return false;
        }
        label->SetAlignment(kAlignCentre);
        label->SetTransparent(true);
        form->BringToFront();
        form_ = form;
        label_ = label;
    }
    if (Label* label = label_.Get()) label->SetText(text);
    return true;
}

void ProgressWindow::Hide() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    label_ = nullptr;
}

std::string ProgressWindow::Text() const {
    const Label* label = label_.Get();
    return label != nullptr && form_ ? label->Text : std::string();
}

}  // namespace tarn
