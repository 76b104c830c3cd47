#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control.h"

namespace tarn {

class Menu;

// One entry of a menu; its handler receives the control that was clicked
// (the menu bar or the drop-down).
class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual int TypeId() const { return kTypeMenuItem; }

    uint32_t Tag = 0;
    std::string Text;
    bool Enabled = true;
    ControlHandler Handler = nullptr;
    Menu* Submenu = nullptr;
};

// A list of entries shown by a menu bar or a drop-down. Menus belong to the
// toolkit and live until shut-down.
class Menu {
public:
    virtual ~Menu() = default;
    virtual int TypeId() const { return kTypeMenu; }

    // Appends an entry with a copy of text.
    MenuItem* AddItem(const char* text);

    uint32_t Tag = 0;
    std::vector<std::unique_ptr<MenuItem>> Items;
};

// None while the toolkit is not initialised.
Menu* CreateMenu();

}  // namespace tarn
