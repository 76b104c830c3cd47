/*
 * Builds a small modal form with three caption and value rows and a Close button, filled once from
 * the database and not updated while it is shown. The object keeps only a reference to the form,
 * which can be destroyed by the button, the dialog keys or the destructor.
 */
#include "editor/app/database_info_form.h"

#include <array>
#include <string>
#include <utility>

#include "database/game_database.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"

namespace tarn {

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 155;
}  // namespace

DatabaseInfoForm::~DatabaseInfoForm() {
    Close();
}

bool DatabaseInfoForm::Show(const GameDatabase& database) {
    if (form_) return true;
    Form* form = CreateCentredForm(kWidth, kHeight, "Database Info");
    if (form == nullptr) return false;
    // Free indexes count down from 65535: with IndexCounter at 100 the row shows 65435.
    const std::array<std::pair<const char*, std::string>, 3> rows = {{
        {"Name", database.Path},
        {"Free Indexes", std::to_string(65535 - static_cast<int>(database.IndexCounter))},
        {"Resource Count", std::to_string(database.Count())},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows start at 30, 58 and 86, so the last ends at 110, above the button at 122. A fourth
        // row would run into the button.
        const int y = 30 + 28 * static_cast<int>(i);
        Label* caption = CreateLabel(form, 10, y, 110, 24);
        // Without a caption no value is made, so one null test covers both labels.
        Label* value = caption ? CreateLabel(form, 125, y, 165, 24) : nullptr;
        if (value == nullptr) {
            form->Destroy();
            return false;
        }
        caption->SetText(rows[i].first);
        value->SetText(rows[i].second);
    }
    Button* close = CreateCaptionedButton(form, (kWidth - 80) / 2, kHeight - 33, 80, 24, "Close",
                                          &DatabaseInfoForm::CloseClicked);
    if (close == nullptr) {
        form->Destroy();
        return false;
    }
    // Both key actions close the form. They capture this, which holds because the destructor
    // destroys the form first.
    InstallDialogKeys(
        *form, [this] { Close(); }, [this] { Close(); });
    form->SetModal(true);
    form->BringToFront();
    SetFocus(close);
    // Stored last, so a Show that failed halfway leaves form_ as it was and can be tried again.
    form_ = form;
    return true;
}

void DatabaseInfoForm::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

void DatabaseInfoForm::CloseClicked(Control* button) {
    // The button belongs to the form; destroying the form is all Close does.
    if (button != nullptr && button->Parent() != nullptr) button->Parent()->Destroy();
}

}  // namespace tarn
