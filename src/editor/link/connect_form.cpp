/*
 * Builds a modal form with three fields and passes what was typed to the database link. The
 * Connect button and the dialog keys both end in ConnectClicked, which checks the fields, starts
 * the attempt and only then swaps the form for the progress window. The controls are held through
 * references that can turn null, so each use checks them first.
 */
#include "editor/link/connect_form.h"

#include <string>

#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor/framework/progress_window.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/message_box.h"
#include "link/database_link.h"

namespace tarn {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 155;
constexpr int kButtonWidth = 80;
constexpr char kPasswordMask = '*';
}  // namespace

ConnectForm::~ConnectForm() {
    // The form's handlers capture this object, so the form must not outlive it.
    Close();
}

bool ConnectForm::Show(EditorContext& context) {
    if (form_) return true;
    Form* form = CreateCentredForm(kWidth, kHeight, kConnectCaption);
    if (form == nullptr) return false;
    FormRows rows(*form, context);
    EditField* address = rows.AddEditRow("Address:", static_cast<int>(link::kAddressLimit));
    EditField* user = rows.AddEditRow("User:", static_cast<int>(link::kUserNameLimit));
    EditField* password = rows.AddEditRow("Password:", static_cast<int>(link::kPasswordLimit));
    // With these sizes the buttons stand at y 122, spanning x 75 to 155 and 165 to 245, which
    // leaves a gap of 10 around the middle.
    const int y = kHeight - 33;
    const bool made =
        rows.Complete() &&
        CreateCaptionedButton(form, kWidth / 2 - kButtonWidth - 5, y, kButtonWidth, 24, "Cancel",
                              [this](Control*) { Close(); }) != nullptr &&
        CreateCaptionedButton(form, kWidth / 2 + 5, y, kButtonWidth, 24, "Connect",
                              [this](Control*) { ConnectClicked(); }) != nullptr;
    // The references are set only after everything was made, so a failed attempt leaves form_
    // empty and Show can be tried again.
    if (!made) {
        form->Destroy();
        return false;
    }
    InstallDialogKeys(
        *form, [this] { ConnectClicked(); }, [this] { Close(); });
    password->PasswordChar = kPasswordMask;
    form_ = form;
    address_ = address;
    user_ = user;
    password_ = password;
    form->SetModal(true);
    form->BringToFront();
    SetFocus(address);
    return true;
}

void ConnectForm::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

void ConnectForm::ConnectClicked() {
    const EditField* address = address_.Get();
    const EditField* user = user_.Get();
    const EditField* password = password_.Get();
    if (address == nullptr || user == nullptr || password == nullptr) return;
    // Only the first missing field is reported; the form stays open.
    const char* missing = address->Text.empty()    ? kMissingAddressMessage
                          : user->Text.empty()     ? kMissingUserMessage
                          : password->Text.empty() ? kMissingPasswordMessage
                                                   : nullptr;
    if (missing != nullptr) {
        ShowMessage(missing, kMessageOk);
        return;
    }
    // A refused address leaves the form open with its text, so the user can correct it and press
    // Connect again.
    if (!link_.Connect(address->Text, user->Text, password->Text)) {
        ShowMessage(kInvalidAddressMessage, kMessageOk);
        return;
    }
    // Connect runs no frames, so the fields and the form are still here.
    progress_.Show(kConnectingMessage);
    Close();
}

}  // namespace tarn
