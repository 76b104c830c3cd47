/*
 * Holds the fixed list of types the designer can create and the table that maps a type to its
 * editor factory. The two are independent: a type may have a factory without being in the list.
 */
#include "editor/shell/editor_table.h"

#include "editor/shell/resource_editor.h"

namespace tarn {

namespace {

constexpr std::array<EditableResourceType, 9> kEditableTypes = {{
    {ResourceType::Class, "Class", "Enter a name for the new class resource:", "*CLASSES*"},
    {ResourceType::Image, "Image", "Enter a name for the new image resource:", "*IMAGES*"},
    {ResourceType::Map, "Map", "Enter a name for the new map resource:", "*MAPS*"},
    {ResourceType::Midi, "Midi", "Enter a name for the new midi resource:", "*MIDIS*"},
    {ResourceType::Npc, "NPC", "Enter a name for the new NPC resource:", "*NPCS*"},
    {ResourceType::Object, "Object", "Enter a name for the new object resource:", "*OBJECTS*"},
    {ResourceType::Show, "Show", "Enter a name for the new show resource:", "*SHOWS*"},
    {ResourceType::Skill, "Skill", "Enter a name for the new skill resource:", "*SKILLS*"},
    {ResourceType::Wav, "Wav", "Enter a name for the new wav resource:", "*WAVS*"},
}};

// FactoryFor returns a reference, so the empty factory needs an object that outlives the call.
const ResourceEditorFactory kNoFactory;

}  // namespace

std::span<const EditableResourceType> EditableResourceTypes() {
    return kEditableTypes;
}

const EditableResourceType* EditableTypeOf(ResourceType type) {
    for (const EditableResourceType& entry : kEditableTypes) {
        if (entry.Type == type) return &entry;
    }
    return nullptr;
}

void EditorTable::Register(ResourceType type, ResourceEditorFactory factory) {
    const auto index = static_cast<std::size_t>(type);
    // The type's number is the index. One beyond the array is dropped without a word, and
    // FactoryFor then answers with the empty factory.
    if (index < factories_.size()) factories_[index] = std::move(factory);
}

const ResourceEditorFactory& EditorTable::FactoryFor(ResourceType type) const {
    const auto index = static_cast<std::size_t>(type);
    // A slot never registered is empty too, so callers test the result before calling it.
    return index < factories_.size() ? factories_[index] : kNoFactory;
}

}  // namespace tarn
