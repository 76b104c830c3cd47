#include "gui/controls/text_edit_history.h"

namespace tarn {

bool TextEdit::Absorb(const TextEdit& next) {
    if (next.Kind != Kind || Changes.size() != 1 || next.Changes.size() != 1) return false;
    TextChange& mine = Changes.front();
    const TextChange& theirs = next.Changes.front();
    switch (Kind) {
        case TextEditKind::Typing:
            if (!theirs.Removed.empty() ||
                theirs.Position != mine.Position + static_cast<int>(mine.Inserted.size()))
                return false;
            mine.Inserted += theirs.Inserted;
            break;
        case TextEditKind::DeleteBack:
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
    After = next.After;
    return true;
}

void TextUndoHistory::Record(TextEdit edit) {
    undone_.clear();
    if (open_ && !done_.empty() && done_.back().Absorb(edit)) return;
    done_.push_back(std::move(edit));
    open_ = true;
}

bool TextUndoHistory::Undo() {
    if (done_.empty()) return false;
    open_ = false;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    if (apply_) apply_(undone_.back(), true);
    return true;
}

bool TextUndoHistory::Redo() {
    if (undone_.empty()) return false;
    open_ = false;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    if (apply_) apply_(done_.back(), false);
    return true;
}

void TextUndoHistory::Clear() {
    done_.clear();
    undone_.clear();
    open_ = false;
}

}  // namespace tarn
