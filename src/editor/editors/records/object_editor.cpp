/*
 * Lays out the form of an item type and binds its rows to the record. The picture row and the
 * check before opening both use the sheet that Sheet names, so the form opens only when there is a
 * picture to number. BuildRows adds the rows from top to bottom and gives the focus to the name.
 */
#include "editor/editors/records/object_editor.h"

#include "database/records/object_resource.h"
#include "editor/editors/records/flags_row.h"
#include "editor/editors/records/user_value_fields.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/control_state.h"

namespace tarn {

RecordEditor::FormShape ObjectEditor::Shape() const {
    return {415, 455, EditorCaption("Object", EditedResource->ResourceName()), Grid()};
}

// Shown by the base class's CanOpen when the sheet is not found.
std::string ObjectEditor::MissingSheetMessage() const {
    return "The resource \"" + EditedResource->ResourceName() +
           "\" cannot be editted until a valid object image is selected in the options "
           "resource!";
}

bool ObjectEditor::BuildRows(FormRows& rows) {
    auto& object = static_cast<ObjectResource&>(*EditedResource);
    using Pick = FieldPicker;
    EditField* name = rows.Text("Name:", 255, object.Name);
    // The result is tested at the end, after the other rows have been added.
    EditField* picture = AddPictureRow(rows, *this, object.Picture, Sheet());
    rows.Text("Spawn Script:", 255, object.SpawnScript,
              Pick::ScriptFunction("Select a Spawn Script"));
    rows.Text("Destroy Script:", 255, object.DestroyScript,
              Pick::ScriptFunction("Select a Destroy Script"));
    rows.Text("Look Script:", 255, object.LookScript, Pick::ScriptFunction("Select a Look Script"));
    rows.Text("Activate Script:", 255, object.ActivateScript,
              Pick::ScriptFunction("Select an Activate Script"));
    rows.Text("Deactivate Script:", 255, object.DeactivateScript,
              Pick::ScriptFunction("Select a Deactivate Script"));
    rows.Text("Get Script:", 255, object.GetScript, Pick::ScriptFunction("Select a Get Script"));
    rows.Text("Drop Script:", 255, object.DropScript, Pick::ScriptFunction("Select a Drop Script"));
    // Each box changes its own bit of the same byte, so the two flags can be set independently.
    if (!AddFlagsRow(rows, object.Flags,
                     {{"Never Expires", ObjectResource::kNeverExpires},
                      {"Stackable", ObjectResource::kStackable}}))
        return false;
    // The options exist here because CanOpen found the sheet, and FindPictureSheet gives none
    // without options.
    AddUserValueFields(rows, FindGameOptions(Context().Database())->ObjectUserLabels,
                       object.UserData);
    if (!rows.Complete() || name == nullptr || picture == nullptr) return false;
    SetFocus(name);
    return true;
}

}  // namespace tarn
