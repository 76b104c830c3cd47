/*
 * Edits one sector of a map in a form and records the result as one undoable change. Open
 * remembers the sector, BuildRows ties the rows to its fields, and Store writes them back. The
 * sector can leave the map while the form is shown, so SectorLeft marks that and Store checks it
 * before using the pointer.
 */
#include "editor/editors/map/sector_editor.h"

#include <algorithm>

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/options_resource.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_editor.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/check_box.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"

namespace tarn {

bool SectorEditor::Open(MapResource& map, MapSector& sector) {
    // Tested before sector_ changes: a second request would otherwise redirect the shown form's
    // Store to another sector.
    if (IsShown()) return false;
    // A plain pointer that owns nothing; sectorGone_ goes with it and starts afresh for each
    // opening.
    sector_ = &sector;
    sectorGone_ = false;
    return OpenFor(map, kWidth, kHeight, "Editing Sector");
}

// Only compares addresses, so the sector need not be readable. The mark stays until the next Open.
void SectorEditor::SectorLeft(const MapSector* sector) {
    if (IsShown() && sector == sector_) sectorGone_ = true;
}

bool SectorEditor::BuildRows(FormRows& rows, const OptionsResource& options) {
    MapSector& sector = *sector_;
    rows.Text("Name:", 255, sector.Name);
    rows.Text("Midi:", 255, sector.Midi,
              FieldPicker::Resource("Select a Midi", ResourceType::Midi));
    rows.Text("Join Script:", 255, sector.JoinScript,
              FieldPicker::ScriptFunction("Select a Join Script"));
    rows.Text("Part Script:", 255, sector.PartScript,
              FieldPicker::ScriptFunction("Select a Part Script"));
    rows.Text("Whisper Script:", 255, sector.WhisperScript,
              FieldPicker::ScriptFunction("Select a Whisper Script"));
    rows.Text("Say Script:", 255, sector.SayScript,
              FieldPicker::ScriptFunction("Select a Say Script"));
    rows.Text("Yell Script:", 255, sector.YellScript,
              FieldPicker::ScriptFunction("Select a Yell Script"));
    rows.Text("Emote Script:", 255, sector.EmoteScript,
              FieldPicker::ScriptFunction("Select a Emote Script"));
    rows.Text("Walk Script:", 255, sector.WalkScript,
              FieldPicker::ScriptFunction("Select a Walk Script"));
    rows.Text("Look Script:", 255, sector.LookScript,
              FieldPicker::ScriptFunction("Select a Look Script"));
    rows.Slider("Light Percent:", sector.LightPercent, 0, 100, 10);
    // "Flags:" and its two boxes on one row; bits the form does not show stay.
    const RowGrid& grid = rows.Grid();
    const int y = rows.NextY();
    Form& form = rows.TheForm();
    // Each control is made only if the one before it was, so the single test of the last one
    // covers all three.
    Label* label = CreateLabel(&form, rows.NextX(), y, grid.LabelWidth, grid.RowHeight);
    CheckBox* indoors =
        label ? CreateCheckBox(&form, rows.NextX() + grid.LabelWidth, y, 90, grid.RowHeight)
              : nullptr;
    // The first box is 90 wide and this one starts 95 after it, leaving a gap of 5.
    CheckBox* ceilings =
        indoors ? CreateCheckBox(&form, rows.NextX() + grid.LabelWidth + 95, y, 160, grid.RowHeight)
                : nullptr;
    if (ceilings == nullptr) return false;
    label->SetText("Flags:");
    indoors->SetText("Indoors");
    ceilings->SetText("Ceilings Dissapear");
    // Both boxes bind to the same Flags value, each with its own bit.
    rows.BindFlag(indoors, sector.Flags, MapSector::kIndoors);
    rows.BindFlag(ceilings, sector.Flags, MapSector::kCeilingsDisappear);
    // The row was placed by hand, so the grid has to be moved past it before the user rows are
    // added.
    rows.Skip();
    return rows.Complete() &&
           AddUserDataRows(rows, options.SectorUserLabels, sector.UserData, false);
}

void SectorEditor::Store() {
    MapResource& map = *EditedMap();
    // Only a sector that is still one of its map's.
    const bool inMap = std::any_of(map.Sectors.begin(), map.Sectors.end(),
                                   [this](const auto& s) { return s.get() == sector_; });
    // Both tests are needed: a new sector could be given the address of a removed one and pass the
    // search, while the mark alone depends on SectorLeft having been called. Returning here keeps
    // sector_ from being read when it may dangle.
    if (sectorGone_ || !inMap) return;
    // Copied before StoreAll overwrites the fields, to serve as the undo state.
    const SectorProperties before = SectorProperties::Of(*sector_);
    Rows()->StoreAll();
    SectorProperties after = SectorProperties::Of(*sector_);
    // An unchanged form leaves the database and the undo history alone.
    if (after == before) return;
    // Without the map's editor there is no step to tell the database.
    Context().History().Touch(&map);
    // The command refers to the sector itself and carries both sets of values.
    if (MapEditor* editor = MapEditorOf(Context(), &map))
        editor->RecordChange(
            std::make_unique<SectorPropertiesCommand>(*sector_, before, std::move(after)));
}

}  // namespace tarn
