/*
 * Routes a text area's edits through an editor's undo stack: each recorded edit becomes a command
 * that applies the same edit backwards to undo and forwards to redo, and does nothing once the
 * area is gone.
 */
#include "editor/framework/undo/text_edit_command.h"

#include <memory>

namespace tarn {

void TextEditCommand::Undo() {
    if (TextArea* area = area_.Get()) area->ApplyEdit(edit_, true);
}

void TextEditCommand::Redo() {
    if (TextArea* area = area_.Get()) area->ApplyEdit(edit_, false);
}

bool TextEditCommand::MergeWith(EditCommand& next) {
    auto* text = dynamic_cast<TextEditCommand*>(&next);
    // Edits join only within one text area; Absorb then decides whether this edit can be
    // continued.
    if (text == nullptr || text->area_.Get() != area_.Get()) return false;
    return edit_.Absorb(text->edit_);
}

void EditorTextHistory::Record(TextEdit edit) {
    if (TextArea* area = area_.Get())
        stack_.Push(std::make_unique<TextEditCommand>(*area, std::move(edit)));
    if (Changed) Changed();
}

bool EditorTextHistory::Undo() {
    const bool changed = stack_.Undo();
    if (changed && Changed) Changed();
    return changed;
}

bool EditorTextHistory::Redo() {
    const bool changed = stack_.Redo();
    if (changed && Changed) Changed();
    return changed;
}

}  // namespace tarn
