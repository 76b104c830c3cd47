/*
 * Puts the progress, errors and questions of a long database operation on the screen, and turns
 * box results into plain answers. ShowProgress draws a limited number of frames and marks a text
 * it skipped as pending. Each box, and HideProgress, first draws that text through
 * DrawPendingProgress, so the designer answers with the latest step in view. HideProgress also
 * ends the walk, so the next ShowProgress draws at once.
 */
#include "editor/app/editor_dialogue.h"

#include "editor/framework/errors_list.h"
#include "editor/framework/progress_window.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/message_box.h"
#include "gui/core/app_frame.h"

namespace tarn {

namespace {

// Progress frames come at most this often: 30 a second.
constexpr uint64_t kProgressFramesPerSecond = 30;

}  // namespace

void EditorDialogue::ShowProgress(const std::string& text) {
    if (!progress_.Show(text)) return;
    const uint32_t now = TickCount();
    // The unsigned difference stays right when the tick count wraps, and the 64-bit product cannot
    // overflow. After 33 ms it is 990 and the text waits; after 34 ms it is 1020 and a frame runs.
    if (progressDrawn_ && uint64_t{now - lastProgressFrame_} * kProgressFramesPerSecond < 1000) {
        progressPending_ = true;
        return;
    }
    // Progress is a change to show: the frame comes now, without an idle wait.
    RequestFrame();
    PumpFrame();
    progressDrawn_ = true;
    progressPending_ = false;
    // Read again after the frame, so that the time spent drawing does not use up the next
    // interval.
    lastProgressFrame_ = TickCount();
}

void EditorDialogue::DrawPendingProgress() {
    if (!progressPending_) return;
    // Cleared before the window check, so a text whose window is hidden is dropped, not kept for
    // later.
    progressPending_ = false;
    if (!progress_.IsShown()) return;
    RequestFrame();
    PumpFrame();
    lastProgressFrame_ = TickCount();
}

void EditorDialogue::HideProgress() {
    DrawPendingProgress();
    progress_.Hide();
    progressDrawn_ = false;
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
    DrawPendingProgress();
    return tarn::ShowMessage(question.c_str(), kMessageYesNo) == kResultYes;
}

bool EditorDialogue::AskDestructive(const std::string& question) {
    DrawPendingProgress();
    return tarn::ShowMessage(question.c_str(), kMessageYesNoDefaultNo) == kResultYes;
}

DesignerAnswer EditorDialogue::AskYesNoCancel(const std::string& question) {
    DrawPendingProgress();
    switch (tarn::ShowMessage(question.c_str(), kMessageYesNoCancel)) {
        case kResultYes:
            return DesignerAnswer::Yes;
        case kResultNo:
            return DesignerAnswer::No;
        default:
            // Any result other than Yes or No counts as Cancel.
            return DesignerAnswer::Cancel;
    }
}

void EditorDialogue::ShowMessage(const std::string& text) {
    DrawPendingProgress();
    tarn::ShowMessage(text.c_str(), kMessageOk);
}

std::optional<std::string> EditorDialogue::AskLine(const std::string& prompt) {
    DrawPendingProgress();
    std::string entered;
    // An empty text confirmed with OK is still returned as a value; nullopt means the box ended in
    // another way.
    if (InputBox(prompt.c_str(), entered) != kResultOk) return std::nullopt;
    return entered;
}

}  // namespace tarn
