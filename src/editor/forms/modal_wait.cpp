/*
 * Keeps pumping frames until the form is gone, the display is down or failing, or PumpFrame
 * reports an end.
 */
#include "editor/forms/modal_wait.h"

#include "gui/controls/form.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

void WaitWhileShown(const ControlRef<Form>& form) {
    while (form) {
        const Display& display = GetDisplay();
        if (!display.Initialised || display.FatalPending) break;
        if (!PumpFrame()) break;
    }
}

}  // namespace tarn
