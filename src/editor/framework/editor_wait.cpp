/*
 * Captures an editor's context, address, resource and life token before a wait, and tests them
 * afterwards.
 */
#include "editor/framework/editor_wait.h"

#include "editor/framework/editor_context.h"
#include "editor/framework/resource_editor.h"

namespace tarn {

EditorWait::EditorWait(const ResourceEditor& editor)
    : context_(&editor.Context()),
      editor_(&editor),
      resource_(editor.EditedResource),
      alive_(editor.LifeToken()) {}

EditorWait& EditorWait::AlsoRequire(std::function<bool()> check) {
    checks_.push_back(std::move(check));
    return *this;
}

// The token goes first: a new editor could be allocated at the old address and pass the identity
// test. The added checks run last, once editor and resource are known to exist.
bool EditorWait::StillValid() const {
    if (alive_.expired()) return false;
    // Compared by identity only: the editor object may have been deleted.
    if (!context_->Editors().IsOpen(editor_)) return false;
    if (!context_->Holds(resource_)) return false;
    for (const auto& check : checks_) {
        if (!check()) return false;
    }
    return true;
}

}  // namespace tarn
