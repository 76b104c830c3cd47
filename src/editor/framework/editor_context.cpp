/*
 * Gives editors one access point to the services they share, mostly by forwarding to the object in
 * charge. Lookups add a type check to the database's own search, and the remembered map tile image
 * is checked against the database each time it is asked for.
 */
#include "editor/framework/editor_context.h"

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/resource.h"
#include "editor/framework/resource_editor.h"

namespace tarn {

// Stores references and takes no ownership, so all seven objects must outlive the context.
EditorContext::EditorContext(GameDatabase& database, DatabaseHistory& history,
                             DesignerDialogue& dialogue, ResourceChooser& browser,
                             ScriptChooser& scripts, OpenEditorList& editors,
                             const EditorSettings& settings)
    : database_(database),
      history_(history),
      dialogue_(dialogue),
      browser_(browser),
      scripts_(scripts),
      editors_(editors),
      settings_(settings) {}

std::optional<std::string> EditorContext::PickResource(const std::string& title,
                                                       int typeFilter) const {
    return browser_.Pick(title, typeFilter);
}

std::optional<std::string> EditorContext::PickScript(const std::string& title) const {
    return scripts_.Pick(title);
}

void EditorContext::OpenResourceEditor(Resource& resource) const {
    editors_.Open(resource);
}

void EditorContext::CloseResourceEditor(ResourceEditor* editor) const {
    editors_.Close(editor);
}

// The type is tested here so that callers may treat a name held by another kind of resource like
// an absent one.
Resource* EditorContext::FindOfType(std::string_view name, ResourceType type) const {
    Resource* resource = database_.Find(name);
    return resource != nullptr && resource->GetType() == type ? resource : nullptr;
}

bool EditorContext::Holds(const Resource* resource) const {
    return database_.Holds(resource);
}

const ImageResource* EditorContext::MapTileImage() const {
    // Compared by identity only: the image may have gone with its database.
    return Holds(mapTileImage_) ? mapTileImage_ : nullptr;
}

}  // namespace tarn
