/*
 * Keeps two stacks of commands and moves a command from one to the other as it is undone or
 * redone, while a new change empties the redo side.
 */
#include "editor/framework/undo/undo_stack.h"

namespace tarn {

void UndoStack::Push(std::unique_ptr<EditCommand> command) {
    if (command == nullptr) return;
    undone_.clear();
    // A merged command is not stored: the last step has absorbed it, and it is destroyed on
    // return.
    if (open_ && !done_.empty() && done_.back()->MergeWith(*command)) {
        Changed();
        return;
    }
    done_.push_back(std::move(command));
    open_ = true;
    Changed();
}

bool UndoStack::Undo() {
    if (done_.empty()) return false;
    // A change made after an undo must not merge into the older step now on top.
    open_ = false;
    std::unique_ptr<EditCommand> command = std::move(done_.back());
    done_.pop_back();
    command->Undo();
    undone_.push_back(std::move(command));
    Changed();
    return true;
}

bool UndoStack::Redo() {
    if (undone_.empty()) return false;
    open_ = false;
    std::unique_ptr<EditCommand> command = std::move(undone_.back());
    undone_.pop_back();
    command->Redo();
    done_.push_back(std::move(command));
    Changed();
    return true;
}

void UndoStack::Changed() {
    if (observer_) observer_();
}

void UndoStack::Clear() {
    done_.clear();
    undone_.clear();
    open_ = false;
}

}  // namespace tarn
