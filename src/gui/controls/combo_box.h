#pragma once

#include "gui/controls/control.h"
#include "gui/controls/list_box.h"

namespace tarn {

class Button;
class ComboBox;
class EditField;

// The pop-up list of a combo box: a list box on the Screen that knows its
// combo box. Picking a leaf item fills the combo; losing the focus hides it.
class ComboPopupList : public ListBox {
public:
    ControlRef<ComboBox> Combo;

protected:
    // The combo box forgets a picked item that goes away.
    void ItemRemoving(const ListItem& item) override;
};

// An edit field with an arrow button that opens a list of choices.
class ComboBox : public Control {
public:
    ~ComboBox() override;
    int TypeId() const override { return kTypeComboBox; }
    void SetBackground(Surface* background) override;
    void SetFillColour(uint32_t pixel) override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Opens the list under the combo box, or closes it when it is open.
    void ToggleList();
    ListBox* List() const { return PopupList.Get(); }

    ControlRef<ComboPopupList> PopupList;
    Button* ArrowButton = nullptr;
    EditField* EditPart = nullptr;
    ListItem* SelectedItem = nullptr;

private:
    static void ArrowClicked(Control* arrow);
    static void ListClicked(Control* list);
    static void ListBlurred(Control* list);
};

// Widths below 20 become 20.
ComboBox* CreateComboBox(Control* parent, int x, int y, int width, int height);

// Height of an open combo list: rows * line height + 4 (32 when that is
// below 28), cut at the screen bottom and to at most 300.
int ComboListHeight(int rows, int lineHeight, int listY, int screenHeight);

}  // namespace tarn
