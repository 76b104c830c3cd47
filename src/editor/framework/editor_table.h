#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "database/records/resource_type.h"

namespace tarn {

class EditorContext;
class ResourceEditor;

// One resource type the designer creates and edits: its New Resource menu
// item, the prompt for the new name and its group in the resource browser.
// The browser and the New Resource menu read these from the editor kinds.
struct EditableResourceType {
    ResourceType Type;
    const char* MenuCaption;
    const char* NamePrompt;
    const char* BrowserGroup;
};

// The types with a New Resource item, in menu order (which is also the
// browser's group order).
std::span<const EditableResourceType> EditableResourceTypes();
// The entry of a type, or none (options and scripts have none).
const EditableResourceType* EditableTypeOf(ResourceType type);

// Makes the editor of one resource; none when it cannot be made.
using ResourceEditorFactory = std::function<std::unique_ptr<ResourceEditor>(EditorContext&)>;

// Which editor each resource type has. Types without one cannot be edited.
class EditorTable {
public:
    void Register(ResourceType type, ResourceEditorFactory factory);
    // The factory of a type; empty when it has none.
    const ResourceEditorFactory& FactoryFor(ResourceType type) const;

private:
    std::array<ResourceEditorFactory, kLastResourceType + 1> factories_{};
};

// What the editor adds to one resource kind: how its editor is made and, for
// a kind the designer creates (MenuCaption set), its menu item, name prompt
// and browser group.
struct EditorKind {
    EditableResourceType Menu;
    std::unique_ptr<ResourceEditor> (*Create)(EditorContext& context);
};

// One entry per kind with an editor, the created kinds first in menu order.
// Listed in one place rather than registered by each editor, since a static
// library drops objects that nothing refers to.
std::span<const EditorKind> EditorKinds();

// Fills the table with the editor of every kind. Called once from start-up.
void RegisterEditors(EditorTable& table);

}  // namespace tarn
