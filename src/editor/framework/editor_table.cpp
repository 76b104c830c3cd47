/*
 * Derives two lookups from the single list EditorKinds() returns: the types a designer can create,
 * and a table from type to the factory of its editor.
 */
#include "editor/framework/editor_table.h"

#include <vector>

#include "editor/framework/resource_editor.h"

namespace tarn {

namespace {

// Gives FactoryFor something to return by reference for a type outside the array.
const ResourceEditorFactory kNoFactory;

}  // namespace

// The list is built on the first call and then kept, so the span and the pointers EditableTypeOf
// returns into it stay valid.
std::span<const EditableResourceType> EditableResourceTypes() {
    static const std::vector<EditableResourceType> kEditable = [] {
        std::vector<EditableResourceType> editable;
        for (const EditorKind& kind : EditorKinds()) {
            if (kind.Menu.MenuCaption != nullptr) editable.push_back(kind.Menu);
        }
        return editable;
    }();
    return kEditable;
}

const EditableResourceType* EditableTypeOf(ResourceType type) {
    for (const EditableResourceType& entry : EditableResourceTypes()) {
        if (entry.Type == type) return &entry;
    }
    return nullptr;
}

void RegisterEditors(EditorTable& table) {
    for (const EditorKind& kind : EditorKinds()) table.Register(kind.Menu.Type, kind.Create);
}

// Registering a type again replaces its factory; a type beyond the array is ignored.
void EditorTable::Register(ResourceType type, ResourceEditorFactory factory) {
    const auto index = static_cast<std::size_t>(type);
    if (index < factories_.size()) factories_[index] = std::move(factory);
}

const ResourceEditorFactory& EditorTable::FactoryFor(ResourceType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < factories_.size() ? factories_[index] : kNoFactory;
}

}  // namespace tarn
