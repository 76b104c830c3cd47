/*
 * Fills a form with a map's exits, scripts and user values and writes them back as one undoable
 * change. BuildRows ties each row to a field of the edited map, and Store later finds those rows
 * by position, so the row order and the row counts must agree. Store compares the map's properties
 * before and after, and records a command only when they differ.
 */
#include "editor/editors/map/map_properties_editor.h"

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/options_resource.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_editor.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/undo/database_history.h"

namespace tarn {

namespace {

// Rows of the form: the exits, the scripts, the user values.
constexpr std::size_t kExitRows = 4;
// Must match the number of script rows BuildRows adds, or Store returns without writing.
constexpr std::size_t kScriptRows = 8;
constexpr std::size_t kUserRows = 6;

}  // namespace

bool MapPropertiesEditor::Open(MapResource& map) {
    return OpenFor(map, kWidth, kHeight, "Editing Map Properties");
}

bool MapPropertiesEditor::BuildRows(FormRows& rows, const OptionsResource& options) {
    MapResource& map = *EditedMap();
    const FieldPicker mapPicker = FieldPicker::Resource("Select a Map", ResourceType::Map);
    // The exits come first, at bindings 0 to 3; Store relies on this.
    rows.Text("Up Exit:", 255, map.UpExit, mapPicker);
    rows.Text("Down Exit:", 255, map.DownExit, mapPicker);
    rows.Text("Left Exit:", 255, map.LeftExit, mapPicker);
    rows.Text("Right Exit:", 255, map.RightExit, mapPicker);
    // The scripts follow at bindings 4 to 11.
    rows.Text("Join Script:", 255, map.JoinScript,
              FieldPicker::ScriptFunction("Select a Join Script"));
    rows.Text("Part Script:", 255, map.PartScript,
              FieldPicker::ScriptFunction("Select a Part Script"));
    rows.Text("Whisper Script:", 255, map.WhisperScript,
              FieldPicker::ScriptFunction("Select a Whisper Script"));
    rows.Text("Say Script:", 255, map.SayScript,
              FieldPicker::ScriptFunction("Select a Say Script"));
    rows.Text("Yell Script:", 255, map.YellScript,
              FieldPicker::ScriptFunction("Select a Yell Script"));
    rows.Text("Emote Script:", 255, map.EmoteScript,
              FieldPicker::ScriptFunction("Select a Emote Script"));
    rows.Text("Walk Script:", 255, map.WalkScript,
              FieldPicker::ScriptFunction("Select a Walk Script"));
    rows.Text("Look Script:", 255, map.LookScript,
              FieldPicker::ScriptFunction("Select a Look Script"));
    // The user rows come last, at bindings 12 to 17, and are tried only if the rows before them
    // were made.
    return rows.Complete() && AddUserDataRows(rows, options.MapUserLabels, map.UserData, true);
}

void MapPropertiesEditor::Store() {
    MapResource& map = *EditedMap();
    const FormRows& rows = *Rows();
    const auto& bindings = rows.Bindings();
    // 4 + 8 + 6 = 18 bindings are expected; with another count the index ranges below would pick
    // wrong rows, so nothing is stored.
    if (bindings.size() != kExitRows + kScriptRows + kUserRows) return;
    // Taken before the first binding writes to the map, as the undo step needs the old values.
    const MapProperties before = MapProperties::Of(map);
    for (std::size_t i = kExitRows; i < kExitRows + kScriptRows; ++i) bindings[i].Store();
    for (std::size_t i = 0; i < kExitRows; ++i) bindings[i].Store();
    for (std::size_t i = kExitRows + kScriptRows; i < bindings.size(); ++i) bindings[i].Store();
    MapProperties after = MapProperties::Of(map);
    // Accepting an unchanged form neither touches the map nor adds an undo step.
    if (after == before) return;
    // Without the map's editor there is no step to tell the database.
    Context().History().Touch(&map);
    // The command keeps both states; without an open editor the values stay stored but no step is
    // recorded.
    if (MapEditor* editor = MapEditorOf(Context(), &map))
        editor->RecordChange(std::make_unique<MapPropertiesCommand>(map, before, std::move(after)));
}

}  // namespace tarn
