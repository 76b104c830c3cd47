#include "editor/framework/forms/record_editor.h"

#include "database/game_database.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/button.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"

namespace tarn {

bool RecordEditor::Open() {
    if (!CanOpen()) return false;
    const FormShape shape = Shape();
    Form* form = CreateCentredForm(shape.Width, shape.Height, shape.Caption);
    if (form == nullptr) return false;
    SetForm(form);
    rows_ = std::make_unique<FormRows>(*form, Context(), shape.Grid);
    if (!BuildRows(*rows_) || !rows_->Complete()) return false;
    int okX = 0, okY = 0, cancelX = 0, cancelY = 0;
    PlaceButtons(okX, okY, cancelX, cancelY);
    if (CreateCaptionedButton(form, okX, okY, 80, 24, "Ok", [this](Control*) { Ok(); }) ==
            nullptr ||
        CreateCaptionedButton(form, cancelX, cancelY, 80, 24, "Cancel",
                              [this](Control*) { Cancel(); }) == nullptr)
        return false;
    InstallDialogKeys(
        *form, [this] { Ok(); }, [this] { Cancel(); });
    rows_->LoadAll();
    form->BringToFront();
    return true;
}

void RecordEditor::PlaceButtons(int& okX, int& okY, int& cancelX, int& cancelY) const {
    const Form* form = EditorForm();
    const int width = form ? form->Width : 0;
    const int height = form ? form->Height : 0;
    okX = width - 180;
    cancelX = width - 90;
    okY = cancelY = height - 34;
}

void RecordEditor::Ok() {
    // AcceptStore may ask the designer (a wait): the editor or its record
    // may be gone when it returns.
    EditorWait guard(*this);
    if (!AcceptStore() || !guard.StillValid()) return;
    EditorContext& context = Context();
    // Every field is one step; an Ok that changes nothing records none.
    DatabaseChange change(context.History(), EditCaption(*EditedResource));
    change.Keep(*EditedResource);
    if (rows_) rows_->StoreAll();
    // StoreExtra may wait (a progress frame, a warning), and the editor may
    // be closed meanwhile.
    const std::weak_ptr<const int> alive = LifeToken();
    StoreExtra();
    change.Commit();
    if (alive.expired()) return;
    context.CloseResourceEditor(this);
}

void RecordEditor::Cancel() {
    Context().CloseResourceEditor(this);
}

}  // namespace tarn
