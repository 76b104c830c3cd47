/*
 * Holds the constant table that ties each resource type to its menu texts and to a function that
 * creates its editor, and hands it out as a span. The array size is fixed by hand: a row too many
 * does not compile, but a row too few leaves an empty entry at the end.
 */
#include <array>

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
#include "editor/framework/editor_table.h"

namespace tarn {

namespace {

// Gives every editor class a maker with the same signature, so its address fits in a constant
// table and no editor exists until the maker is called. Editor must derive from ResourceEditor and
// be constructible from the context; the caller owns the result.
template <class Editor>
std::unique_ptr<ResourceEditor> Make(EditorContext& context) {
    return std::make_unique<Editor>(context);
}

// One line per kind: menu caption, name prompt and browser group (none for
// the two kinds every database has once), then its editor.
constexpr std::array<EditorKind, 11> kEditorKinds = {{
    {{ResourceType::Class, "Class", "Enter a name for the new class resource:", "*CLASSES*"},
     Make<ClassEditor>},
    {{ResourceType::Image, "Image", "Enter a name for the new image resource:", "*IMAGES*"},
     Make<ImageEditor>},
    {{ResourceType::Map, "Map", "Enter a name for the new map resource:", "*MAPS*"},
     Make<MapEditor>},
    {{ResourceType::Midi, "Midi", "Enter a name for the new midi resource:", "*MIDIS*"},
     Make<MidiEditor>},
    {{ResourceType::Npc, "NPC", "Enter a name for the new NPC resource:", "*NPCS*"},
     Make<NpcEditor>},
    {{ResourceType::Object, "Object", "Enter a name for the new object resource:", "*OBJECTS*"},
     Make<ObjectEditor>},
    {{ResourceType::Show, "Show", "Enter a name for the new show resource:", "*SHOWS*"},
     Make<ShowEditor>},
    {{ResourceType::Skill, "Skill", "Enter a name for the new skill resource:", "*SKILLS*"},
     Make<SkillEditor>},
    {{ResourceType::Wav, "Wav", "Enter a name for the new wav resource:", "*WAVS*"},
     Make<WavEditor>},
    {{ResourceType::Scripts, nullptr, nullptr, nullptr}, Make<ScriptsEditor>},
    {{ResourceType::Options, nullptr, nullptr, nullptr}, Make<OptionsEditor>},
}};

}  // namespace

// The span refers to static data, so it stays valid for the whole run. Readers of the texts must
// allow for the null ones.
std::span<const EditorKind> EditorKinds() {
    return kEditorKinds;
}

}  // namespace tarn
