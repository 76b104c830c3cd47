#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "editor/framework/undo/edit_command.h"

namespace tarn {

// The undo history of one editor; it dies with the editor, so nothing it
// holds outlives the resource it changes.
class UndoStack {
public:
    // Records a change already made. While the last step is open the change
    // is offered to it first (MergeWith); the redo history is dropped.
    void Push(std::unique_ptr<EditCommand> command);
    // Ends the open step: the next change starts a new one (a stroke ended).
    void CloseStep() { open_ = false; }
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    std::size_t UndoCount() const { return done_.size(); }
    std::size_t RedoCount() const { return undone_.size(); }
    void Clear();
    // Told after every change pushed, undone or redone: what it edits has
    // changed (the database's changed mark looks again).
    void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    void Changed();

    std::vector<std::unique_ptr<EditCommand>> done_;
    std::vector<std::unique_ptr<EditCommand>> undone_;
    bool open_ = false;
    std::function<void()> observer_;
};

}  // namespace tarn
