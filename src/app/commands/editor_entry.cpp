// Started with no command, tarnedit runs the editor.
#include "app/command_registry.h"
#include "editor/app/editor_app.h"

namespace {

const bool registered = (tarn::cli::SetEditorEntry(&tarn::RunEditorProgram), true);

}  // namespace
