/*
 * Shows a menu as a column of equal rows and turns a press on a row into a handler call, a child
 * drop-down or the closing of the drop-down. Create, Paint and RowAt all measure with RowHeight,
 * so the row drawn is the row hit. Parent and child refer to each other: a set ChildPopup keeps
 * the parent open when it loses the focus, and CloseParent clears that link when the child closes.
 */
#include "gui/controls/popup_menu.h"

#include <algorithm>

#include "gui/controls/control_state.h"
#include "gui/controls/menu.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"
#include "gui/core/font.h"

namespace tarn {

namespace {

constexpr int kSubmenuMarker = 2;

}  // namespace

int PopupMenu::RowHeight() const {
    return (Font ? Font->Height : 0) + 4;
}

int PopupMenu::RowAt(int y) const {
    const int rowHeight = RowHeight();
    // The sign is tested before dividing because -3 / 20 truncates to 0 and would hit the first
    // row. With rows of 20 pixels, y 45 gives row 2.
    if (y < 0 || rowHeight <= 0 || !Menu) return -1;
    const int row = y / rowHeight;
    return row < static_cast<int>(Menu->Items.size()) ? row : -1;
}

bool PopupMenu::Create(tarn::Menu* menu, int x, int y) {
    if (!menu) return false;
    Menu = menu;
    int width = 100;
    int height = Font ? Font->Height : 0;
    if (!menu->Items.empty()) {
        width = 0;
        for (const auto& item : menu->Items) {
            // The 24 extra pixels cover the 4-pixel text inset and the 16-pixel marker at the
            // right edge, with 4 left between them.
            width = std::max(width, (Font ? Font->MeasureText(item->Text.c_str()) : 0) + 24);
        }
        height = static_cast<int>(menu->Items.size()) * RowHeight();
    }
    if (!CreateBase(GetScreen(), x, y, width, height, false, kControlMarker)) return false;
    BringToFront();
    SetFocus(this);
    return true;
}

bool PopupMenu::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, 0)) return false;
    if (!Menu || !Font) return true;
    const Display& display = GetDisplay();
    const int pointerX = display.PointerX - AbsoluteX();
    const int pointerY = display.PointerY - AbsoluteY();
    const int rowHeight = RowHeight();
    const bool inside = pointerX >= 0 && pointerX < Width;
    int top = 0;
    for (const auto& item : Menu->Items) {
        // The highlight is drawn before the text so that the entry stays readable on top of it.
        if (inside && pointerY >= top && pointerY < top + rowHeight &&
            !DrawFrame(1, top + 1, Width - 2, Font->Height + 2, 5)) {
            return false;
        }
        if (!DrawChars(item->Text.c_str(), static_cast<int>(item->Text.size()), 4, top + 2)) {
            return false;
        }
        if (item->Submenu) {
            if (const ShadeMap* marker = display.StandardShadeMaps[kSubmenuMarker]) {
                BlitShadeMap(marker, Width - 16, top + (Font->Height - 16) / 2, 0, 0, 16, 16);
            }
        }
        top += rowHeight;
    }
    return true;
}

void PopupMenu::OnMouseDown(const MouseEvent& press) {
    const int row = RowAt(press.Y);
    if (row < 0) return;
    MenuItem* item = Menu->Items[static_cast<std::size_t>(row)].get();
    if (!item->Enabled) return;
    // Creating the child and calling the handler can run code that destroys this drop-down, so
    // self is tested before members are used again.
    ControlRef<Control> self(this);
    if (item->Submenu) {
        // While the child is made it takes the focus; this drop-down must
        // not close on that blur.
        ChildPopup = this;
        PopupMenu* child =
            CreatePopupMenu(item->Submenu, AbsoluteX() + Width, AbsoluteY() + row * RowHeight());
        if (!self) return;
        // Replaces the temporary self-reference; a failed creation leaves null, so the next blur
        // closes this drop-down normally.
        ChildPopup = child;
        if (child) {
            child->ParentPopup = this;
            child->CloseHandler = &CloseParent;
        }
        CallHandler(item->Handler, static_cast<Control*>(this));
        return;
    }
    ClearFocus();
    CallHandler(item->Handler, static_cast<Control*>(this));
    if (self && GetDisplay().Initialised) Destroy();
}

void PopupMenu::OnBlur() {
    if (!ChildPopup) Destroy();
}

void PopupMenu::CloseParent(Control* child) {
    PopupMenu* parent = static_cast<PopupMenu*>(child)->ParentPopup.Get();
    if (!parent) return;
    // Cleared before the focus test, so a parent that stays open will close on its own next blur.
    parent->ChildPopup = nullptr;
    const Control* focus = GetFocus();
    // The parent survives while a drop-down has the focus, as after a press in the parent itself;
    // otherwise it closes as well.
    if (!focus || focus->TypeId() != kTypePopupMenu) parent->Destroy();
}

PopupMenu* CreatePopupMenu(Menu* menu, int x, int y) {
    if (!GetDisplay().Initialised || !GetScreen()) return nullptr;
    return BuildControl<PopupMenu>([&](PopupMenu* popup) { return popup->Create(menu, x, y); });
}

}  // namespace tarn
