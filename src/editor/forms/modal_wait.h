#pragma once

#include "gui/controls/control_ref.h"

namespace tarn {

class Form;

// Runs frames while the form exists and the application runs: the wait of
// every modal dialog of the editors.
void WaitWhileShown(const ControlRef<Form>& form);

}  // namespace tarn
