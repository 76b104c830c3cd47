/*
 * Lays out the form of a non-player character and binds each row to a field of the record being
 * edited. Shape sets the size and the columns, CanOpen insists on the game options, and BuildRows
 * then takes the captions of the user values from those options. The rows appear in the order of
 * the calls.
 */
#include "editor/editors/records/npc_editor.h"

#include "database/records/npc_resource.h"
#include "editor/editors/records/sprite_row.h"
#include "editor/editors/records/user_value_fields.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/control_state.h"

namespace tarn {

RecordEditor::FormShape NpcEditor::Shape() const {
    FormShape shape;
    shape.Width = 415;
    shape.Height = 575;
    shape.Caption = EditorCaption("NPC", EditedResource->ResourceName());
    // Label, field and button columns take 110 + 165 + 55 = 330 of the form's 415 pixels.
    shape.Grid.LabelWidth = 110;
    shape.Grid.FieldWidth = 165;
    shape.Grid.ButtonWidth = 55;
    return shape;
}

// BuildRows reads the user value captions from the options without testing for them, so the form
// must not open without them.
bool NpcEditor::CanOpen() {
    return FindGameOptions(Context().Database()) != nullptr;
}

bool NpcEditor::BuildRows(FormRows& rows) {
    auto& npc = static_cast<NpcResource&>(*EditedResource);
    using Pick = FieldPicker;
    EditField* name = rows.Text("Name:", 255, npc.Name);
    // Only remembered here; a failure is reported after the remaining rows have been tried.
    const bool sprite =
        AddSpriteRow(rows, *this, "Sprite Image:", npc.Sprite, "Select a Sprite Image") != nullptr;
    rows.Slider("Life Points:", npc.LifePoints, 0, 255, 16);
    rows.Slider("Hit Points:", npc.HitPoints, 0, 255, 16);
    rows.Slider("Hearing:", npc.Hearing, 0, 255, 16);
    rows.Slider("Sight:", npc.Sight, 0, 255, 16);
    rows.Text("Spawn Script:", 255, npc.SpawnScript, Pick::ScriptFunction("Select a Spawn Script"));
    rows.Text("Destroy Script:", 255, npc.DestroyScript,
              Pick::ScriptFunction("Select a Destroy Script"));
    rows.Text("Die Script:", 255, npc.DieScript, Pick::ScriptFunction("Select a Die Script"));
    rows.Text("Attack Script:", 255, npc.AttackScript,
              Pick::ScriptFunction("Select an Attack Script"));
    rows.Text("See Script:", 255, npc.SeeScript, Pick::ScriptFunction("Select a See Script"));
    rows.Text("Hear Script:", 255, npc.HearScript, Pick::ScriptFunction("Select a Hear Script"));
    rows.Text("Recv Script:", 255, npc.RecvScript, Pick::ScriptFunction("Select a Receive Script"));
    rows.Text("Look Script:", 255, npc.LookScript, Pick::ScriptFunction("Select a Look Script"));
    AddUserValueFields(rows, FindGameOptions(Context().Database())->NpcUserLabels, npc.UserData);
    // One test for the whole form: Complete answers for the rows whose results were dropped above.
    if (!rows.Complete() || name == nullptr || !sprite) return false;
    SetFocus(name);
    return true;
}

}  // namespace tarn
