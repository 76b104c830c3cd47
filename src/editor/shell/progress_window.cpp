/*
 * Shows one modal message window in the middle of the screen while work is running. The first Show
 * builds it, later ones just change the text, and Hide destroys it so that the next Show builds it
 * anew.
 */
#include "editor/shell/progress_window.h"

#include "gui/controls/control.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/screen.h"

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
        Screen* screen = GetScreen();
        if (screen == nullptr) return false;
        Form* form = CreateForm(screen, (screen->Width - kWidth) / 2,
                                (screen->Height - kHeight) / 2, kWidth, kHeight);
        if (form == nullptr) return false;
        form->SetModal(true);
        form->SetTitle("Please Wait ...");
        // The label is centred across the form: (400 - 390) / 2 leaves 5 on each side.
        Label* label = CreateLabel(form, (kWidth - 390) / 2, 30, 390, 35);
        if (label == nullptr) {
            form->Destroy();
            return false;
        }
        label->SetAlignment(kAlignCentre);
        label->SetTransparent(true);
        form->BringToFront();
        // Stored once both parts exist, so a failed attempt leaves form_ empty and the next Show
        // tries again.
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
    // Without a window the text is empty.
    return label != nullptr && form_ ? label->Text : std::string();
}

}  // namespace tarn
