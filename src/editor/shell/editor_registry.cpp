#include "editor/editors/map/map_editor.h"
#include "editor/editors/scripts/scripts_editor.h"
#include "editor/shell/editor_table.h"

namespace tarn {

// Every editor of the application, one line per resource type.
void RegisterEditors(EditorTable& table) {
    table.Register(ResourceType::Map,
                   [](EditorContext& c) { return std::make_unique<MapEditor>(c); });
    table.Register(ResourceType::Scripts,
                   [](EditorContext& c) { return std::make_unique<ScriptsEditor>(c); });
}

}  // namespace tarn
