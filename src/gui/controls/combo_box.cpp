/*
 * Joins an edit field, an arrow button and a pop-up list into one control. The first two are
 * children of the combo box, but the list is a child of the Screen, so it can reach outside the
 * combo's area. The arrow opens the list through ToggleList, and a pick comes back through
 * ListClicked, which fills the edit field and then clicks the combo. The combo and its list hold
 * ControlRefs to each other, since either may be deleted first.
 */
#include "gui/controls/combo_box.h"

#include <algorithm>

#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

constexpr int kDownArrow = 1;

void PaintComboArrow(Control* button) {
    if (const ShadeMap* arrow = GetDisplay().StandardShadeMaps[kDownArrow]) {
        button->BlitShadeMap(arrow, (button->Width - 16) / 2, (button->Height - 16) / 2, 0, 0, 16,
                             16);
    }
}

}  // namespace

// The limits apply in order, and the floor of 1 comes last because listY may lie below the screen
// bottom. Three rows of 16 give 48 + 4 = 52; with listY 580 on a screen 600 high that is cut to
// 20.
int ComboListHeight(int rows, int lineHeight, int listY, int screenHeight) {
    const int content = rows * lineHeight;
    int height = content >= 28 ? content + 4 : 32;
    height = std::min(height, screenHeight - listY);
    height = std::min(height, 300);
    return std::max(1, height);
}

void ComboPopupList::ItemRemoving(const ListItem& item) {
    ComboBox* combo = Combo.Get();
    if (!combo) return;
    // Walks up from the picked item, because removing one of its ancestors takes it away too.
    for (const ListItem* i = combo->SelectedItem; i; i = i->ParentItem) {
        if (i == &item) {
            combo->SelectedItem = nullptr;
            return;
        }
    }
}

ComboBox::~ComboBox() {
    if (ComboPopupList* list = PopupList.Get()) {
        // The combo's own teardown deletes only its children, which would leave the list behind on
        // the Screen.
        if (list->Parent() == GetScreen()) list->Destroy();
    }
}

bool ComboBox::Create(Control* parent, int x, int y, int width, int height) {
    // Leaves the edit field at least 4 beside the 16 wide arrow button.
    width = std::max(width, 20);
    if (!CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker)) {
        return false;
    }
    EditPart = CreateEditField(this, 0, 0, Width - 16, Height);
    ArrowButton = CreateButton(this, Width - 16, 0, 16, Height);
    if (!EditPart || !ArrowButton) return false;
    ArrowButton->SetPaintHandler(&PaintComboArrow);
    ArrowButton->ClickHandler = &ArrowClicked;

    Screen* screen = GetScreen();
    auto* list = BuildControl<ComboPopupList>([&](ComboPopupList* popup) {
        // The height of 32 only serves until ToggleList sizes the list to its rows.
        return popup->Create(screen, AbsoluteX(), AbsoluteY() + Height, Width, 32);
    });
    if (!list) return false;
    PopupList = list;
    list->Combo = this;
    list->SetVisible(false);
    list->ClickHandler = &ListClicked;
    list->BlurHandler = &ListBlurred;
    return true;
}

void ComboBox::ToggleList() {
    ComboPopupList* list = PopupList.Get();
    if (!list) return;
    if (list->Visible) {
        list->SetVisible(false);
        return;
    }
    // Worked out at each opening, since the combo box or an ancestor may have moved since the last
    // one.
    const int listX = AbsoluteX();
    const int listY = AbsoluteY() + Height;
    list->Move(listX, listY);
    const Screen* screen = GetScreen();
    const int screenHeight = screen ? screen->Height : GetDisplay().Height;
    list->Resize(Width,
                 ComboListHeight(list->TotalRows(), list->LineHeight(), listY, screenHeight));
    list->SetVisible(true);
    list->BringToFront();
    // The list must hold the focus for ListBlurred to hide it when the focus goes elsewhere.
    SetFocus(list);
}

void ComboBox::ArrowClicked(Control* arrow) {
    if (arrow->Parent()) static_cast<ComboBox*>(arrow->Parent())->ToggleList();
}

void ComboBox::ListClicked(Control* control) {
    auto* list = static_cast<ComboPopupList*>(control);
    ComboBox* combo = list->Combo.Get();
    ListItem* item = list->SelectedItem;
    // An item with children is a branch, not a choice, so clicking it leaves the list open.
    if (!combo || !item || item->HasChildren()) return;
    // The click handler may destroy the combo box, whose destructor takes the list along.
    ControlRef<Control> listRef(list);
    combo->SelectedItem = item;
    if (combo->EditPart) combo->EditPart->SetText(item->Text.c_str());
    combo->Click();
    if (listRef) list->SetVisible(false);
}

// Hiding the list by SetVisible while it has the focus leads here and hides it a second time. That
// ends at once, because GiveUpFocus clears the focus before it calls the handler.
void ComboBox::ListBlurred(Control* list) {
    list->SetVisible(false);
}

void ComboBox::SetBackground(Surface* background) {
    Control::SetBackground(background);
    if (ArrowButton) ArrowButton->SetBackground(background);
    if (EditPart) EditPart->SetBackground(background);
    if (ListBox* list = PopupList.Get()) list->SetBackground(background);
}

void ComboBox::SetFillColour(uint32_t pixel) {
    Control::SetFillColour(pixel);
    if (ArrowButton) ArrowButton->SetFillColour(pixel);
    if (EditPart) EditPart->SetFillColour(pixel);
    if (ListBox* list = PopupList.Get()) list->SetFillColour(pixel);
}

ComboBox* CreateComboBox(Control* parent, int x, int y, int width, int height) {
    return BuildControl<ComboBox>(
        [&](ComboBox* combo) { return combo->Create(parent, x, y, width, height); });
}

}  // namespace tarn
