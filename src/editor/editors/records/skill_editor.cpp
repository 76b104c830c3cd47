/*
 * Lays out the form of a skill and binds its rows to the record. The sheet named by Sheet serves
 * both the check before opening and the picture row, and the user value captions come from the
 * options.
 */
#include "editor/editors/records/skill_editor.h"

#include "database/records/skill_resource.h"
#include "editor/editors/records/flags_row.h"
#include "editor/editors/records/user_value_fields.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/control_state.h"

namespace tarn {

RecordEditor::FormShape SkillEditor::Shape() const {
    return {415, 305, EditorCaption("Skill", EditedResource->ResourceName()), Grid()};
}

// Shown by the base class's CanOpen when the sheet is not found.
std::string SkillEditor::MissingSheetMessage() const {
    return "The resource \"" + EditedResource->ResourceName() +
           "\" cannot be editted until a valid skill image is selected in the options "
           "resource!";
}

bool SkillEditor::BuildRows(FormRows& rows) {
    auto& skill = static_cast<SkillResource&>(*EditedResource);
    using Pick = FieldPicker;
    EditField* name = rows.Text("Name:", 255, skill.Name);
    EditField* picture = AddPictureRow(rows, *this, skill.Picture, Sheet());
    rows.Text("Look Script:", 255, skill.LookScript, Pick::ScriptFunction("Select a Look Script"));
    rows.Text("Activate Script:", 255, skill.ActivateScript,
              Pick::ScriptFunction("Select an Activate Script"));
    if (!AddFlagsRow(rows, skill.Flags, {{"Targetable", SkillResource::kTargetable}})) return false;
    // CanOpen cannot succeed without the options, so they are not tested again here.
    AddUserValueFields(rows, FindGameOptions(Context().Database())->SkillUserLabels,
                       skill.UserData);
    // Complete covers the script rows, whose results were not kept.
    if (!rows.Complete() || name == nullptr || picture == nullptr) return false;
    SetFocus(name);
    return true;
}

}  // namespace tarn
