#pragma once

#include <cstdint>

#include "gui/controls/control_ref.h"

namespace tarn {

class ComboBox;
class Form;

// Runs frames while the form exists and the application runs: the wait of
// the show editor's modal dialogs.
void WaitWhileShown(const ControlRef<Form>& form);

// Shows the combo box's item with this tag as chosen; false when none has it.
bool ChooseComboItem(ComboBox& combo, std::uintptr_t tag);

}  // namespace tarn
