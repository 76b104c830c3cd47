/*
 * Lays a menu's entries out in one row and finds the pressed one by walking the same layout again.
 * No positions are stored, so Paint and OnMouseDown must keep the same padding: 4 pixels on each
 * side of a text.
 */
#include "gui/controls/menu_bar.h"

#include "gui/controls/menu.h"
#include "gui/controls/popup_menu.h"
#include "gui/core/font.h"

namespace tarn {

int MenuBar::RowHeight() const {
    return (Font ? Font->Height : 0) + 4;
}

bool MenuBar::Create(Control* parent, tarn::Menu* menu) {
    if (!parent || !menu) return false;
    Menu = menu;
    return CreateBase(parent, 0, 0, parent->Width, RowHeight(), false, kControlMarker);
}

bool MenuBar::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, 0)) return false;
    if (!Menu || !Font) return true;
    int x = 0;
    for (const auto& item : Menu->Items) {
        x += 4;
        for (const char c : item->Text) x = DrawChar(static_cast<unsigned char>(c), x, 2);
        x += 4;
    }
    return true;
}

void MenuBar::OnMouseDown(const MouseEvent& press) {
    const int x = press.X;
    if (press.Button != kMouseLeft || !Menu || !Font) return;
    int begin = 0;
    for (std::size_t i = 0; i < Menu->Items.size(); ++i) {
        MenuItem* item = Menu->Items[i].get();
        // Ranges touch without overlapping: texts 30 and 40 wide cover x 0 to 37 and 38 to 85.
        const int end = begin + Font->MeasureText(item->Text.c_str()) + 8;
        if (x >= begin && x < end) {
            if (!item->Enabled) return;
            // The handler may destroy this bar, so the sub-menu is read beforehand and the bar's
            // position is used only if the reference still holds.
            ControlRef<Control> self(this);
            tarn::Menu* submenu = item->Submenu;
            CallHandler(item->Handler, static_cast<Control*>(this));
            if (self && submenu)
                CreatePopupMenu(submenu, begin + AbsoluteX(), AbsoluteY() + Height);
            return;
        }
        begin = end;
    }
}

MenuBar* CreateMenuBar(Control* parent, Menu* menu) {
    return BuildControl<MenuBar>([&](MenuBar* bar) { return bar->Create(parent, menu); });
}

}  // namespace tarn
