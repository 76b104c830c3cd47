/*
 * Stores a media resource's fields, loads its file and then lets the derived editor act on it.
 * "Ok" reaches Load through StoreExtra; the third button stores as an undo step first, then loads,
 * then acts. The editor may be gone after a dialogue shown while loading, so each is followed by a
 * check, and a false from Load means that no member may be touched any more.
 */
#include "editor/editors/media/media_editor.h"

#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

RecordEditor::FormShape MediaEditor::Shape() const {
    FormShape shape;
    shape.Width = 300;
    shape.Height = FormHeight();
    shape.Caption = EditorCaption(KindName(), EditedResource->ResourceName());
    shape.Grid.LabelWidth = 70;
    shape.Grid.FieldWidth = 210;
    return shape;
}

MediaResource& MediaEditor::Media() const {
    return static_cast<MediaResource&>(*EditedResource);
}

bool MediaEditor::Stores() const {
    return FindGameOptions(Context().Database()) != nullptr;
}

bool MediaEditor::BuildRows(FormRows& rows) {
    MediaResource& media = Media();
    EditField* file = rows.AddEditRow("Filename: ", 255);
    if (file == nullptr) return false;
    // The closures may run when the field is gone, so they hold a reference that then gives null.
    ControlRef<EditField> fileRef(file);
    rows.Bind({[fileRef, &media] {
                   if (EditField* field = fileRef.Get())
                       field->SetText(media.FileName.value_or(""));
               },
               [this, fileRef, &media] {
                   const EditField* field = fileRef.Get();
                   if (field != nullptr && Stores()) media.FileName = field->Text;
               }});
    if (!BuildKindRows(rows)) return false;
    Form& form = rows.TheForm();
    if (CreateCaptionedButton(&form, 10, form.Height - 34, 80, 24, ActionCaption(),
                              [this](Control*) { StoreLoadAndAct(); }) == nullptr)
        return false;
    SetFocus(file);
    return rows.Complete();
}

void MediaEditor::StoreExtra() {
    Load();
}

void MediaEditor::StoreLoadAndAct() {
    // View and Play store the fields first, a step of their own.
    DatabaseChange change(Context().History(), EditCaption(Media()));
    // The resource is kept before StoreAll changes it, so that undo can return to the old values.
    change.Keep(Media());
    if (FormRows* rows = Rows()) rows->StoreAll();
    change.Commit();
    // True from Load does not promise a loaded file: a failed load has only warned, so each Act
    // checks for itself.
    if (Load()) Act();
}

bool MediaEditor::Load() {
    EditorContext& context = Context();
    const OptionsResource* options = FindGameOptions(context.Database());
    if (options == nullptr) return true;
    // Copied, so that options need not be consulted again once the dialogues have run.
    const std::string directory = options->GameId;
    MediaResource& media = Media();
    DesignerDialogue& dialogue = context.Dialogue();
    EditorWait shown(*this);
    dialogue.ShowProgress(ProgressText());
    if (!shown.StillValid()) {
        // Only the local reference to the dialogue is used here, not the editor.
        dialogue.HideProgress();
        return false;
    }
    if (!media.LoadMedia(ToolkitMediaLoader{}, directory)) {
        const std::string warning = "Warning: Unable to load file \"" + directory + "\\" +
                                    media.FileName.value_or("") + "\"";
        // A second guard, as the warning is a wait of its own.
        EditorWait warned(*this);
        dialogue.ShowMessage(warning);
        if (!warned.StillValid()) {
            dialogue.HideProgress();
            return false;
        }
    }
    dialogue.HideProgress();
    return true;
}

}  // namespace tarn
