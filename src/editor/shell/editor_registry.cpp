#include "editor/shell/editor_table.h"

namespace tarn {

// Every editor of the application, one line per resource type.
void RegisterEditors(EditorTable& table) {
    (void)table;
}

}  // namespace tarn
