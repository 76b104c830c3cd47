#include "editor/shell/editor_dialogue.h"

#include "editor/shell/errors_list.h"
#include "editor/shell/progress_window.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/message_box.h"
#include "gui/core/app_frame.h"

namespace tarn {

void EditorDialogue::ShowProgress(const std::string& text) {
    if (progress_.Show(text)) PumpFrame();
}

void EditorDialogue::HideProgress() {
    progress_.Hide();
}

void EditorDialogue::ClearErrors() {
    errors_.Clear();
}

void EditorDialogue::AddError(const std::string& line, Resource* resource) {
    errors_.AddLine(line, resource);
    // The errors list comes up over the running operation's window: give the
    // focus back, which raises the progress window above the list again.
    if (Form* progress = progress_.ProgressForm()) SetFocus(progress);
}

bool EditorDialogue::ErrorsShowing() const {
    return errors_.IsShown();
}

bool EditorDialogue::AskYesNo(const std::string& question) {
    return tarn::ShowMessage(question.c_str(), kMessageYesNo) == kResultYes;
}

void EditorDialogue::ShowMessage(const std::string& text) {
    tarn::ShowMessage(text.c_str(), kMessageOk);
}

std::optional<std::string> EditorDialogue::AskLine(const std::string& prompt) {
    std::string entered;
    if (InputBox(prompt.c_str(), entered) != kResultOk) return std::nullopt;
    return entered;
}

}  // namespace tarn
