#pragma once

#include <functional>

namespace tarn {

class Form;

// Enter presses a dialog's accepting button and Escape its cancelling one,
// whichever of its controls holds the focus; Enter in a text area stays a
// line break. A key handler the form already had is asked first.
void InstallDialogKeys(Form& form, std::function<void()> accept, std::function<void()> cancel);

}  // namespace tarn
