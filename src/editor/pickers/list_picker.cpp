#include "editor/pickers/list_picker.h"

#include <vector>

#include "editor/forms/dialog_keys.h"
#include "editor/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

bool StillRunning() {
    const Display& display = GetDisplay();
    return display.Initialised && !display.FatalPending && !display.ClosePending;
}

}  // namespace

ListPicker::~ListPicker() {
    Close();
}

bool ListPicker::Open(const ListPickerLayout& layout, const std::string& title,
                      std::span<const ListPickerButton> extraButtons) {
    picked_.reset();
    Form* form = nullptr;
    if (layout.Centred) {
        form = CreateCentredForm(layout.Width, layout.Height, title);
    } else if (Screen* screen = GetScreen()) {
        form = CreateForm(screen, layout.X, layout.Y, layout.Width, layout.Height);
        if (form != nullptr) form->SetTitle(title.c_str());
    }
    if (form == nullptr) return false;
    EditField* name = CreateEditField(form, 10, 30, layout.ListWidth, 24);
    ListBox* list =
        name ? CreateListBox(form, 10, 60, layout.ListWidth, layout.ListHeight) : nullptr;
    std::vector<ListPickerButton> buttons = {
        {"Select", [this] { Select(); }},
        {"Cancel", [this] { Cancel(); }},
    };
    buttons.insert(buttons.end(), extraButtons.begin(), extraButtons.end());
    bool ok = list != nullptr;
    for (std::size_t i = 0; ok && i < buttons.size(); ++i) {
        std::function<void()> action = buttons[i].Action;
        ok = CreateCaptionedButton(form, layout.ListWidth + 15, 30 + 30 * static_cast<int>(i), 80,
                                   24, buttons[i].Caption,
                                   [action](Control*) { action(); }) != nullptr;
    }
    if (!ok) {
        form->Destroy();
        return false;
    }
    name->Limit = 255;
    list->ClickHandler = [this](Control*) { ListClicked(); };
    list->DoubleClickHandler = [this](Control*) { ListDoubleClicked(); };
    // Enter selects (a name typed and Enter picks it), Escape cancels.
    InstallDialogKeys(
        *form, [this] { Select(); }, [this] { Cancel(); });
    form_ = form;
    name_ = name;
    list_ = list;
    form->SetModal(true);
    form->BringToFront();
    SetFocus(name);
    return true;
}

std::optional<std::string> ListPicker::Wait() {
    while (form_ && StillRunning()) {
        if (!PumpFrame()) break;
    }
    // Only Select sets the pick (Open dropped the last one), so a wait that
    // ends any other way returns none.
    Close();
    return picked_;
}

void ListPicker::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    name_ = nullptr;
    list_ = nullptr;
}

void ListPicker::Select() {
    const EditField* name = name_.Get();
    if (name == nullptr || name->Text.empty()) return;
    picked_ = name->Text;
    Close();
}

void ListPicker::Cancel() {
    picked_.reset();
    Close();
}

ListItem* ListPicker::SelectedNameItem() const {
    const ListBox* list = list_.Get();
    if (list == nullptr) return nullptr;
    ListItem* item = list->SelectedItem;
    return item != nullptr && item->Tag != 0 ? item : nullptr;
}

void ListPicker::ListClicked() {
    if (ListItem* item = SelectedNameItem()) {
        if (EditField* name = name_.Get()) name->SetText(item->Text);
    }
}

void ListPicker::ListDoubleClicked() {
    if (SelectedNameItem() != nullptr) Select();
}

}  // namespace tarn
