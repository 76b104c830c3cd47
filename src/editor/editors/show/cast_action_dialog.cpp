/*
 * Edits one show action in a modal form and hands the result back through the caller's reference.
 * Run has Build copy the action and make the form, then blocks in WaitWhileShown until the form is
 * gone. Ok goes through Accept, which fills the working copy and sets accepted_; both buttons
 * destroy the form, and that ends the wait. The caller's action is written after the wait, and
 * only if accepted_ is set.
 */
#include "editor/editors/show/cast_action_dialog.h"

#include "editor/editors/show/show_timing.h"
#include "editor/framework/forms/combo_choice.h"
#include "editor/framework/forms/decimal_text.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"

namespace tarn {

namespace {

// Shared by all dialogs of this class. The wait runs frames, so a second Run could start inside
// the first; it returns false at once.
bool shown = false;

Label* RowLabel(Form* form, int x, int y, int width, const char* text) {
    Label* label = CreateLabel(form, x, y, width, 24);
    if (label != nullptr) label->SetText(text);
    return label;
}

}  // namespace

CastActionDialog::~CastActionDialog() {
    Close();
}

bool CastActionDialog::Run(CastAction& action, std::uint8_t castKind) {
    if (shown) return false;
    if (!Build(action, castKind)) {
        Close();
        return false;
    }
    shown = true;
    accepted_ = false;
    WaitWhileShown(form_);
    shown = false;
    // The wait also ends when the application stops, and the form may still exist then.
    Close();
    if (accepted_) action = action_;
    return accepted_;
}

bool CastActionDialog::Build(const CastAction& action, std::uint8_t castKind) {
    action_ = action;
    Form* form = CreateCentredForm(425, 215, kCaption);
    if (form == nullptr) return false;
    form_ = form;
    // A label that cannot be made leaves its field null, so the one check below covers labels and
    // fields alike.
    time_ = RowLabel(form, 10, 40, 60, "Time:") ? CreateEditField(form, 70, 40, 120, 24) : nullptr;
    length_ =
        RowLabel(form, 210, 40, 70, "Length:") ? CreateEditField(form, 280, 40, 120, 24) : nullptr;
    type_ = RowLabel(form, 10, 80, 60, "Type:") ? CreateComboBox(form, 70, 80, 200, 24) : nullptr;
    ComboBox* type = type_.Get();
    if (!time_ || !length_ || type == nullptr || type->List() == nullptr ||
        !CreateOkCancelRow(
            *form, [this] { Accept(); }, [this] { Close(); }))
        return false;
    time_.Get()->SetText(DecimalText(action.Time));
    length_.Get()->SetText(DecimalText(action.Length));
    for (const ActionTypeChoice& choice : ActionTypesFor(castKind))
        type->List()->AddItem(nullptr, choice.Label, choice.Value);
    if (type->EditPart != nullptr) type->EditPart->SetEnabled(false);
    // The entry of the action's type, else the first one.
    if (!ChooseComboItem(*type, action.ActionType))
        ChooseComboItem(*type, ActionTypesFor(castKind).front().Value);
    form->SetModal(true);
    form->BringToFront();
    SetFocus(time_.Get());
    return true;
}

void CastActionDialog::Accept() {
    const EditField* time = time_.Get();
    const EditField* length = length_.Get();
    const ComboBox* type = type_.Get();
    if (time == nullptr || length == nullptr || type == nullptr) return;
    // The length is read first because the upper limit of the time depends on it.
    action_.Length = static_cast<std::uint32_t>(ReadClampedDecimal(
        length->Text, ShowResource::kMinimumActionLength, ShowResource::kLastTime));
    // The action must end by the last 32-bit time, so its start is limited
    // by its length.
    action_.Time =
        static_cast<std::uint32_t>(ReadClampedDecimal(time->Text, 0, LatestStart(action_.Length)));
    if (type->SelectedItem != nullptr)
        action_.ActionType = static_cast<std::uint8_t>(type->SelectedItem->Tag);
    accepted_ = true;
    Close();
}

void CastActionDialog::Close() {
    // Ok, Cancel, Run and the destructor all come here; once the reference is cleared, a further
    // call does nothing.
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

}  // namespace tarn
