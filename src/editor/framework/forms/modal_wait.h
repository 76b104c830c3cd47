#pragma once

#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class Form;

// Runs frames while the form exists and the application runs: the wait of
// every modal dialog of the editors. A wait that nothing can answer ends
// (and says so on standard error); the caller then closes the form.
void WaitWhileShown(const ControlRef<Form>& form);
// The text of a form's title bar, empty without one.
std::string FormTitle(const Form* form);

}  // namespace tarn
