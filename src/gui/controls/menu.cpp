/*
 * Creates menus and their entries, each held by a unique_ptr in a vector, so the raw pointers
 * handed out stay good while more are appended.
 */
#include "gui/controls/menu.h"

#include "gui/controls/control_state.h"
#include "gui/core/display.h"

namespace tarn {

MenuItem* Menu::AddItem(const char* text) {
    auto item = std::make_unique<MenuItem>();
    item->Text = text ? text : "";
    Items.push_back(std::move(item));
    return Items.back().get();
}

Menu* CreateMenu() {
    if (!GetDisplay().Initialised) return nullptr;
    auto& menus = GetControlState().Menus;
    menus.push_back(std::make_unique<Menu>());
    return menus.back().get();
}

}  // namespace tarn
