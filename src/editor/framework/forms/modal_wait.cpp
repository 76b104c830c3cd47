/*
 * Blocks a caller by running frames until its form is gone, and reads form titles for the report
 * of an unanswerable wait.
 */
#include "editor/framework/forms/modal_wait.h"

#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

std::string FormTitle(const Form* form) {
    if (form == nullptr || form->TitleLabel == nullptr) return std::string();
    return form->TitleLabel->Text;
}

void WaitWhileShown(const ControlRef<Form>& form) {
    // Tested before each frame, since a handler run by the last one may have destroyed the form.
    while (form) {
        const Display& display = GetDisplay();
        if (!display.Initialised || display.FatalPending) break;
        if (!PumpFrame()) {
            // The caller closes the form as its Cancel would.
            if (NothingCanAnswer()) ReportUnanswered(FormTitle(form.Get()));
            break;
        }
    }
}

}  // namespace tarn
