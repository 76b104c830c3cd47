#pragma once

#include <cstdint>

namespace tarn {

class ComboBox;

// Shows the combo box's item with this tag as chosen; false when none has it.
bool ChooseComboItem(ComboBox& combo, std::uintptr_t tag);

}  // namespace tarn
