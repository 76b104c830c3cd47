/*
 * Shows problem lines in one form that is built on demand and reused. AddLine creates the form
 * when none is alive and appends to its list. The Close button, the dialog keys and the destructor
 * all go through Clear, after which the next line builds a new form.
 */
#include "editor/framework/errors_list.h"

#include "editor/framework/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"

namespace tarn {

namespace {

constexpr int kWidth = 650;
constexpr int kHeight = 450;

}  // namespace

// The form's handlers capture this, so the form must not outlive the object.
ErrorsList::~ErrorsList() {
    Clear();
}

void ErrorsList::Clear() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    list_ = nullptr;
}

// form_ and list_ are set only after every control exists. If one cannot be made, the partial form
// is destroyed and the line dropped, and the next call tries again.
void ErrorsList::AddLine(const std::string& text, Resource* resource) {
    if (!form_) {
        Form* form = CreateCentredForm(kWidth, kHeight, "Errors Found");
        if (form == nullptr) return;
        ListBox* list = CreateListBox(form, 5, 30, 640, 380);
        Button* close = list ? CreateCaptionedButton(form, kWidth - 90, kHeight - 32, 80, 25,
                                                     "Close", [this](Control*) { Clear(); })
                             : nullptr;
        if (close == nullptr) {
            form->Destroy();
            return;
        }
        list->DoubleClickHandler = [this](Control*) { LineDoubleClicked(); };
        InstallDialogKeys(
            *form, [this] { Clear(); }, [this] { Clear(); });
        form_ = form;
        list_ = list;
    }
    if (ListBox* list = list_.Get()) {
        // The resource travels as a plain number in the item's tag, without ownership. A null one
        // becomes 0, which LineDoubleClicked ignores.
        list->AddItem(nullptr, text.c_str(), reinterpret_cast<uintptr_t>(resource));
        list->UpdateScrollRange();
        list->Invalidate();
    }
}

std::vector<std::string> ErrorsList::Lines() const {
    std::vector<std::string> lines;
    if (const ListBox* list = list_.Get()) {
        for (const auto& item : list->Items) lines.push_back(item->Text);
    }
    return lines;
}

void ErrorsList::LineDoubleClicked() {
    const ListBox* list = list_.Get();
    const ListItem* item = list ? list->SelectedItem : nullptr;
    if (item == nullptr || item->Tag == 0 || !open_) return;
    open_(reinterpret_cast<Resource*>(item->Tag));
}

}  // namespace tarn
