/*
 * Finds a combo box item by its tag and makes it the current choice.
 */
#include "editor/framework/forms/combo_choice.h"

#include "gui/controls/combo_box.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/list_box.h"

namespace tarn {

bool ChooseComboItem(ComboBox& combo, std::uintptr_t tag) {
    ListBox* list = combo.List();
    if (list == nullptr) return false;
    // The first item with the tag wins. The combo, its list and its edit part each hold the
    // choice, so all three are set together; without a match none changes.
    for (const auto& item : list->Items) {
        if (item->Tag != tag) continue;
        combo.SelectedItem = item.get();
        list->SelectedItem = item.get();
        if (combo.EditPart != nullptr) combo.EditPart->SetText(item->Text.c_str());
        return true;
    }
    return false;
}

}  // namespace tarn
