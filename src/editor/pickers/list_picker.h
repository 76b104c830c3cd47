#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class EditField;
class Form;
class ListBox;
class ListItem;

// Where a picker's form and its controls stand.
struct ListPickerLayout {
    bool Centred = true;  // else at (X, Y)
    // Next to the control of a form that has the focus when the picker
    // opens (the field or button that asked), when there is one.
    bool NextToAsker = false;
    int X = 0;
    int Y = 0;
    int Width = 300;
    int Height = 350;
    int ListHeight = 280;
    int ListWidth = 200;  // the name field's too; the buttons stand beside
};

// A button of the picker's column after "Select" and "Cancel".
struct ListPickerButton {
    const char* Caption;
    std::function<void()> Action;
};

// The list-and-name form both pickers are: a name field over a list and a
// column of buttons beginning with "Select" and "Cancel". A click on a list
// item with a non-zero tag copies its text into the name field; a double click
// on one selects; Enter presses "Select" and Escape "Cancel". Only Select gives a pick: a wait that
// ends any other way (Cancel, the form destroyed, shut-down) returns none.
// While the wait runs the list follows the name field: the first name that
// starts with the typed text (ignoring case) is selected and shown, its
// folder opened, the field left as typed. Up and Down in the field move
// through the shown names and copy each into the field.
class ListPicker {
public:
    ListPicker() = default;
    ListPicker(const ListPicker&) = delete;
    ListPicker& operator=(const ListPicker&) = delete;
    ~ListPicker();

    // Builds the modal form with its name field (at most 255 characters, with
    // the focus), an empty list and the buttons; false when a part cannot be
    // made (nothing is left behind). Drops the last pick.
    bool Open(const ListPickerLayout& layout, const std::string& title,
              std::span<const ListPickerButton> extraButtons = {});
    // Runs frames while the form exists and the application runs; the name
    // chosen by Select, or none.
    std::optional<std::string> Wait();

    // Takes the name field's text (nothing when empty) and closes.
    void Select();
    // Drops the pick and closes.
    void Cancel();
    void Close();

    bool IsShown() const { return form_.Alive(); }
    const std::optional<std::string>& Picked() const { return picked_; }
    Form* PickerForm() const { return form_.Get(); }
    ListBox* List() const { return list_.Get(); }
    EditField* NameField() const { return name_.Get(); }
    // The selected list item when it stands for a name (tag non-zero).
    ListItem* SelectedNameItem() const;
    // The name item that was selected when Select took the field's text.
    const std::optional<std::string>& SelectedAtPick() const { return selectedAtPick_; }
    // Selects item, opens the folders above it and scrolls it into view.
    void ShowItem(ListItem* item);
    // Selects the first name starting with the field's text when the text
    // changed since the last look; Wait calls it after every frame.
    void FollowNameField();

    // Called just before the form goes, while its list still exists.
    std::function<void()> BeforeClose;

private:
    void ListClicked();
    void ListDoubleClicked();
    bool NameFieldKey(int key);

    ControlRef<Form> form_;
    ControlRef<EditField> name_;
    ControlRef<ListBox> list_;
    std::optional<std::string> picked_;
    std::optional<std::string> selectedAtPick_;
    std::string followed_;  // the field's text the list last followed
};

}  // namespace tarn
