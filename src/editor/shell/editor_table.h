#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "database/resource_type.h"

namespace tarn {

class EditorContext;
class ResourceEditor;

// One resource type the designer creates and edits: its New Resource menu
// item, the prompt for the new name and its group in the resource browser.
// The browser, the New Resource menu and the editor table all read this list.
struct EditableResourceType {
    ResourceType Type;
    const char* MenuCaption;
    const char* NamePrompt;
    const char* BrowserGroup;
};

// The nine types in menu order (which is also the browser's group order).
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

// Fills the table with every editor of the application. Called once from
// start-up: editors are listed here rather than registering themselves, since
// a static library drops objects that nothing refers to.
void RegisterEditors(EditorTable& table);

}  // namespace tarn
