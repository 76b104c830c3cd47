/*
 * Runs a modal form with a name field above a list, and returns the name chosen. Open builds the
 * form, and Wait pumps frames until a handler closes it or the application stops. The field and
 * the list are kept in step both ways: clicks and arrow keys write the selected name into the
 * field, while typed text is noticed once per frame and moves the selection. followed_ holds the
 * field text the list already reflects, which stops the two from chasing each other.
 */
#include "editor/pickers/list_picker.h"

#include <algorithm>
#include <vector>

#include "database/records/resource_name.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

bool StillRunning() {
    const Display& display = GetDisplay();
    return display.Initialised && !display.FatalPending && !display.ClosePending;
}

// The first name item (tag non-zero) at or below items, depth first, whose
// text starts with prefix (whole: equals it); folders count whether open or not.
ListItem* FirstStartingWith(const std::vector<std::unique_ptr<ListItem>>& items,
                            const std::string& prefix, bool whole) {
    for (const auto& item : items) {
        // Equal length plus a matching start means equality apart from case: as a whole name
        // "cave" finds "Cave" but not "Cavern", which it finds only as a prefix.
        if (item->Tag != 0 && (!whole || item->Text.size() == prefix.size()) &&
            StartsWithIgnoringCase(item->Text, prefix))
            return item.get();
        if (ListItem* below = FirstStartingWith(item->Children, prefix, whole)) return below;
    }
    return nullptr;
}

}  // namespace

ListPicker::~ListPicker() {
    Close();
}

bool ListPicker::Open(const ListPickerLayout& layout, const std::string& title,
                      std::span<const ListPickerButton> extraButtons) {
    // Dropped before anything can fail, so an earlier pick is never returned for this opening.
    picked_.reset();
    Form* form = nullptr;
    const Control* asker = layout.NextToAsker ? GetFocus() : nullptr;
    bool inForm = false;
    // Climbs from the focused control to see whether it sits in a form; only then is the picker
    // placed beside it, otherwise the layout's centring or fixed position applies.
    for (const Control* c = asker; c != nullptr && !inForm; c = c->Parent()) inForm = c->IsForm();
    Screen* screen = GetScreen();
    if (inForm && screen != nullptr) {
        const WindowPlace place =
            PlaceNextTo(asker->AbsoluteX(), asker->AbsoluteY(), asker->Width, asker->Height,
                        layout.Width, layout.Height, screen->Width, screen->Height);
        form = CreateForm(screen, place.X, place.Y, layout.Width, layout.Height);
        if (form != nullptr) form->SetTitle(title.c_str());
    } else if (layout.Centred) {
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
    // Extra buttons follow Select and Cancel in the same column, 30 apart: the first of them
    // stands at y 90.
    buttons.insert(buttons.end(), extraButtons.begin(), extraButtons.end());
    bool ok = list != nullptr;
    for (std::size_t i = 0; ok && i < buttons.size(); ++i) {
        // The handler keeps its own copy of the action, since the buttons vector ends with this
        // call.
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
    name->KeyDownHandler = [this](Control*, const KeyEvent& key) { return NameFieldKey(key.Key); };
    list->ClickHandler = [this](Control*) { ListClicked(); };
    list->DoubleClickHandler = [this](Control*) { ListDoubleClicked(); };
    // Enter selects (a name typed and Enter picks it), Escape cancels.
    InstallDialogKeys(
        *form, [this] { Select(); }, [this] { Cancel(); });
    // Set only once the form is complete, so a failed Open leaves no reference to the destroyed
    // form.
    form_ = form;
    name_ = name;
    list_ = list;
    selectedAtPick_.reset();
    followed_.clear();
    form->SetModal(true);
    form->BringToFront();
    SetFocus(name);
    return true;
}

std::optional<std::string> ListPicker::Wait() {
    while (form_ && StillRunning()) {
        if (!PumpFrame()) {
            // Reported before Close, while the form still exists to give its title.
            if (NothingCanAnswer()) ReportUnanswered(FormTitle(form_.Get()));
            break;
        }
        FollowNameField();
    }
    // Only Select sets the pick (Open dropped the last one), so a wait that
    // ends any other way returns none.
    Close();
    return picked_;
}

void ListPicker::Close() {
    if (Form* form = form_.Get()) {
        if (BeforeClose) BeforeClose();
        // BeforeClose may itself have destroyed the form, so the reference is read again instead
        // of trusting the old pointer.
        form = form_.Get();
        if (form != nullptr) form->Destroy();
    }
    form_ = nullptr;
    name_ = nullptr;
    list_ = nullptr;
}

void ListPicker::Select() {
    const EditField* name = name_.Get();
    // With an empty field nothing is picked and the form stays open.
    if (name == nullptr || name->Text.empty()) return;
    // The pick is the field's text, so a name that is not in the list can be chosen. The selected
    // item is noted separately, and before Close, which drops the list.
    picked_ = name->Text;
    if (const ListItem* item = SelectedNameItem()) selectedAtPick_ = item->Text;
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
    // Rows with tag 0, such as folders, can be selected in the list but do not count as names.
    return item != nullptr && item->Tag != 0 ? item : nullptr;
}

void ListPicker::ListClicked() {
    if (ListItem* item = SelectedNameItem()) {
        if (EditField* name = name_.Get()) {
            name->SetText(item->Text);
            // Marks the text as already followed. Otherwise the next frame would search for it and
            // could jump from the clicked item to an earlier one with the same name.
            followed_ = name->Text;
        }
    }
}

void ListPicker::ListDoubleClicked() {
    if (SelectedNameItem() != nullptr) Select();
}

void ListPicker::ShowItem(ListItem* item) {
    ListBox* list = list_.Get();
    if (list == nullptr || item == nullptr) return;
    // Every folder above the item must be open before the rows are read, or the item would not be
    // among them.
    for (ListItem* parent = item->ParentItem; parent != nullptr; parent = parent->ParentItem)
        parent->Expanded = true;
    list->SelectedItem = item;
    list->UpdateScrollRange();
    const std::vector<ListRow> rows = list->VisibleRows();
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [item](const ListRow& row) { return row.Item == item; });
    if (at != rows.end() && list->VScroll != nullptr) {
        const int row = static_cast<int>(at - rows.begin());
        // At least one row is assumed, even if the list is lower than a line.
        const int shown = std::max(1, list->Height / list->LineHeight());
        const int top = list->VScroll->Value;
        if (row < top) {
            list->VScroll->SetValue(row);
        } else if (row >= top + shown) {
            // Scrolls just far enough to make the item the last row shown: with 10 rows shown from
            // row 5, row 20 sets the top to 11.
            list->VScroll->SetValue(row - shown + 1);
        }
    }
    list->Invalidate();
}

void ListPicker::FollowNameField() {
    const EditField* name = name_.Get();
    ListBox* list = list_.Get();
    if (name == nullptr || list == nullptr || name->Text == followed_) return;
    followed_ = name->Text;
    // Clearing the field leaves the selection where it was, as does text that matches nothing.
    if (followed_.empty()) return;
    // A name typed in full is that name, even when another starts with it.
    ListItem* item = FirstStartingWith(list->Items, followed_, true);
    if (item == nullptr) item = FirstStartingWith(list->Items, followed_, false);
    if (item != nullptr) ShowItem(item);
}

bool ListPicker::NameFieldKey(int key) {
    if (key != platform::kKeyUp && key != platform::kKeyDown) return false;
    ListBox* list = list_.Get();
    EditField* name = name_.Get();
    if (list == nullptr || name == nullptr) return true;
    // The arrows step through the names in visible rows only, passing over folder rows and
    // anything inside closed folders.
    std::vector<ListItem*> names;
    for (const ListRow& row : list->VisibleRows()) {
        if (row.Item->Tag != 0) names.push_back(row.Item);
    }
    if (names.empty()) return true;
    const auto at = std::find(names.begin(), names.end(), list->SelectedItem);
    ListItem* next = nullptr;
    // When the selection is not among these names, Down starts at the first and Up at the last.
    // Otherwise the selection moves by one and stays put at either end.
    if (at == names.end()) {
        next = key == platform::kKeyDown ? names.front() : names.back();
    } else if (key == platform::kKeyDown) {
        next = at + 1 == names.end() ? *at : *(at + 1);
    } else {
        next = at == names.begin() ? *at : *(at - 1);
    }
    ShowItem(next);
    name->SetText(next->Text);
    followed_ = name->Text;  // the list already shows it
    return true;
}

}  // namespace tarn
