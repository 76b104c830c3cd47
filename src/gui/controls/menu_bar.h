#pragma once

#include "gui/controls/control.h"

namespace tarn {

class Menu;

// A one-line bar across the top of its parent showing a menu's entries;
// pressing an entry calls its handler and opens its sub-menu below it.
class MenuBar : public Control {
public:
    int TypeId() const override { return kTypeMenuBar; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    virtual bool Create(Control* parent, tarn::Menu* menu);

    // Font height + 4.
    int RowHeight() const;

    tarn::Menu* Menu = nullptr;
};

// None when parent or menu is none.
MenuBar* CreateMenuBar(Control* parent, Menu* menu);

}  // namespace tarn
