#include "editor/editors/options/options_editor.h"
#include "editor/editors/scripts/scripts_editor.h"
#include "editor/editors/show/show_editor.h"
#include "editor/shell/editor_table.h"

namespace tarn {

// Every editor of the application, one line per resource type.
void RegisterEditors(EditorTable& table) {
    table.Register(ResourceType::Scripts,
                   [](EditorContext& c) { return std::make_unique<ScriptsEditor>(c); });
    table.Register(ResourceType::Options,
                   [](EditorContext& c) { return std::make_unique<OptionsEditor>(c); });
    table.Register(ResourceType::Show,
                   [](EditorContext& c) { return std::make_unique<ShowEditor>(c); });
}

}  // namespace tarn
