/*
 * Turns text edits into undo steps. Record wraps an edit with a copy of the apply function and
 * pushes it; the step history may then offer it to the open step through MergeWith. Undo and Redo
 * go to that history, which calls back into a step, and the step hands its edit to the apply
 * function.
 */
#include "gui/controls/text_edit_history.h"

#include <memory>

namespace tarn {

void TextEditStep::Undo() {
    if (apply_) apply_(edit_, true);
}

void TextEditStep::Redo() {
    if (apply_) apply_(edit_, false);
}

bool TextEditStep::MergeWith(UndoStep& step) {
    auto* text = dynamic_cast<TextEditStep*>(&step);
    // Several text histories may share one step history, so equal positions mean nothing unless
    // both edits came through the same one.
    if (text == nullptr || text->source_ != source_) return false;
    TextEdit& edit = edit_;
    const TextEdit& next = text->edit_;
    if (next.Kind != edit.Kind || edit.Changes.size() != 1 || next.Changes.size() != 1)
        return false;
    TextChange& mine = edit.Changes.front();
    const TextChange& theirs = next.Changes.front();
    switch (edit.Kind) {
        case TextEditKind::Typing:
            if (!theirs.Removed.empty() ||
                theirs.Position != mine.Position + static_cast<int>(mine.Inserted.size()))
                return false;
            mine.Inserted += theirs.Inserted;
            break;
        case TextEditKind::DeleteBack:
            // Backspace runs grow to the left: "c" removed at 5, then "b" at 4, meets 4 + 1 = 5
            // and becomes "bc" at 4.
            if (!mine.Inserted.empty() || !theirs.Inserted.empty() ||
                theirs.Position + static_cast<int>(theirs.Removed.size()) != mine.Position)
                return false;
            mine.Removed.insert(0, theirs.Removed);
            mine.Position = theirs.Position;
            break;
        case TextEditKind::DeleteForward:
            if (!mine.Inserted.empty() || !theirs.Inserted.empty() ||
                theirs.Position != mine.Position)
                return false;
            mine.Removed += theirs.Removed;
            break;
        default:
            return false;
    }
    // Before stays that of the first edit, so one undo restores the selection from ahead of the
    // whole run.
    edit.After = next.After;
    return true;
}

void TextUndoHistory::Record(TextEdit edit) {
    steps_->Push(std::make_unique<TextEditStep>(*this, apply_, std::move(edit)));
    if (Changed) Changed();
}

bool TextUndoHistory::Undo() {
    const bool changed = steps_->Undo();
    if (changed && Changed) Changed();
    return changed;
}

bool TextUndoHistory::Redo() {
    const bool changed = steps_->Redo();
    if (changed && Changed) Changed();
    return changed;
}

}  // namespace tarn
