/*
 * Fills the editor table with one factory for each resource type that has an editor. Nothing is
 * built here: each factory is a small function that the table stores under its type and that makes
 * a new editor whenever it is called. The caller supplies the context at that moment and owns the
 * editor returned.
 */
#include "editor/editors/map/map_editor.h"
#include "editor/editors/media/image_editor.h"
#include "editor/editors/media/sound_editors.h"
#include "editor/editors/options/options_editor.h"
#include "editor/editors/records/class_editor.h"
#include "editor/editors/records/npc_editor.h"
#include "editor/editors/records/object_editor.h"
#include "editor/editors/records/skill_editor.h"
#include "editor/editors/scripts/scripts_editor.h"
#include "editor/editors/show/show_editor.h"
#include "editor/shell/editor_table.h"

namespace tarn {

// Every editor of the application, one line per resource type.
void RegisterEditors(EditorTable& table) {
    // The lambdas capture nothing, so the table does not depend on any context living on.
    // Registering a type twice would replace its earlier factory.
    table.Register(ResourceType::Class,
                   [](EditorContext& c) { return std::make_unique<ClassEditor>(c); });
    table.Register(ResourceType::Npc,
                   [](EditorContext& c) { return std::make_unique<NpcEditor>(c); });
    table.Register(ResourceType::Object,
                   [](EditorContext& c) { return std::make_unique<ObjectEditor>(c); });
    table.Register(ResourceType::Skill,
                   [](EditorContext& c) { return std::make_unique<SkillEditor>(c); });
    table.Register(ResourceType::Image,
                   [](EditorContext& c) { return std::make_unique<ImageEditor>(c); });
    table.Register(ResourceType::Midi,
                   [](EditorContext& c) { return std::make_unique<MidiEditor>(c); });
    table.Register(ResourceType::Wav,
                   [](EditorContext& c) { return std::make_unique<WavEditor>(c); });
    table.Register(ResourceType::Map,
                   [](EditorContext& c) { return std::make_unique<MapEditor>(c); });
    // Scripts and options have an editor but no entry in EditableResourceTypes, so they get no New
    // Resource item.
    table.Register(ResourceType::Scripts,
                   [](EditorContext& c) { return std::make_unique<ScriptsEditor>(c); });
    table.Register(ResourceType::Options,
                   [](EditorContext& c) { return std::make_unique<OptionsEditor>(c); });
    table.Register(ResourceType::Show,
                   [](EditorContext& c) { return std::make_unique<ShowEditor>(c); });
}

}  // namespace tarn
