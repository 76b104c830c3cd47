#pragma once

#include <cstdint>

#include "database/database_notifier.h"
#include "database/designer_dialogue.h"

namespace tarn {

class ErrorsList;
class ProgressWindow;

// The designer dialogue of the editor: the progress window, the errors list
// and the toolkit's message and input boxes.
class EditorDialogue : public DesignerDialogue, public DatabaseNotifier {
public:
    EditorDialogue(ProgressWindow& progress, ErrorsList& errors)
        : progress_(progress), errors_(errors) {}

    // Shows the text; runs a frame when at least 1/30 second has passed
    // since the last frame of the walk (the first text always), so a walk of
    // thousands of steps does not wait for the screen at each. The last text
    // is drawn before the walk waits for the designer or ends.
    void ShowProgress(const std::string& text) override;
    void HideProgress() override;
    void ClearErrors() override;
    void AddError(const std::string& line, Resource* resource) override;
    bool ErrorsShowing() const override;
    bool AskYesNo(const std::string& question) override;
    bool AskDestructive(const std::string& question) override;
    DesignerAnswer AskYesNoCancel(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskLine(const std::string& prompt) override;

    void Notify(const std::string& message) override { ShowMessage(message); }

private:
    // Draws the progress text a throttled step left undrawn.
    void DrawPendingProgress();

    ProgressWindow& progress_;
    ErrorsList& errors_;
    bool progressDrawn_ = false;    // a frame of this walk was drawn, at lastProgressFrame_
    bool progressPending_ = false;  // the text shown has not been drawn yet
    uint32_t lastProgressFrame_ = 0;
};

}  // namespace tarn
