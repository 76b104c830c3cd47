#pragma once

#include "database/database_notifier.h"
#include "database/export/designer_dialogue.h"

namespace tarn {

class ErrorsList;
class ProgressWindow;

// The designer dialogue of the editor: the progress window, the errors list
// and the toolkit's message and input boxes.
class EditorDialogue : public DesignerDialogue, public DatabaseNotifier {
public:
    EditorDialogue(ProgressWindow& progress, ErrorsList& errors)
        : progress_(progress), errors_(errors) {}

    // Shows the text and runs one frame, so it is seen before the next step.
    void ShowProgress(const std::string& text) override;
    void HideProgress() override;
    void ClearErrors() override;
    void AddError(const std::string& line, Resource* resource) override;
    bool ErrorsShowing() const override;
    bool AskYesNo(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskLine(const std::string& prompt) override;

    void Notify(const std::string& message) override { ShowMessage(message); }

private:
    ProgressWindow& progress_;
    ErrorsList& errors_;
};

}  // namespace tarn
