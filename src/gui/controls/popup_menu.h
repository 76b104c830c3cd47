#pragma once

#include "gui/controls/control.h"

namespace tarn {

class Menu;

// A drop-down list of a menu's entries on the Screen. The entry under the
// pointer is highlighted every frame. Choosing an entry without sub-menu
// closes the whole chain of drop-downs; losing the focus closes one that has
// no open sub-menu.
class PopupMenu : public Control {
public:
    int TypeId() const override { return kTypePopupMenu; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnBlur() override;
    virtual bool Create(tarn::Menu* menu, int x, int y);

    int RowHeight() const;
    // The row under a drop-down position, -1 below the last one.
    int RowAt(int y) const;

    tarn::Menu* Menu = nullptr;
    ControlRef<PopupMenu> ParentPopup;
    ControlRef<PopupMenu> ChildPopup;

private:
    static void CloseParent(Control* child);
};

// x, y in screen coordinates; none when menu is none or the toolkit is down.
PopupMenu* CreatePopupMenu(Menu* menu, int x, int y);

}  // namespace tarn
