/*
 * Holds two stacks of steps, done_ and undone_, with the newest at the back. Push adds to the
 * first and empties the second, while Undo and Redo both go through Move, which carries one step
 * across. Each of these then trims to the limits and calls the observer.
 */
#include "gui/controls/undo_history.h"

namespace tarn {

void UndoHistory::SetLimits(std::size_t maxSteps, std::size_t maxSize) {
    maxSteps_ = maxSteps;
    maxSize_ = maxSize;
    Trim();
}

void UndoHistory::Push(std::unique_ptr<UndoStep> step) {
    if (step == nullptr) return;
    undone_.clear();
    // A step that was merged is not stored; it is destroyed when Push returns.
    if (!open_ || done_.empty() || !done_.back()->MergeWith(*step)) {
        done_.push_back(std::move(step));
        open_ = true;
    }
    Trim();
    Changed();
}

bool UndoHistory::Undo() {
    return Move(done_, undone_, &UndoStep::Undo);
}

bool UndoHistory::Redo() {
    return Move(undone_, done_, &UndoStep::Redo);
}

bool UndoHistory::Move(std::vector<std::unique_ptr<UndoStep>>& from,
                       std::vector<std::unique_ptr<UndoStep>>& to, void (UndoStep::*apply)()) {
    if (applying_ || from.empty()) return false;
    // Closed so that a later change cannot merge into the step that is now on top.
    open_ = false;
    std::unique_ptr<UndoStep> step = std::move(from.back());
    from.pop_back();
    applying_ = true;
    ((*step).*apply)();
    applying_ = false;
    to.push_back(std::move(step));
    Trim();
    Changed();
    return true;
}

std::string UndoHistory::UndoCaption() const {
    return done_.empty() ? std::string() : done_.back()->Caption();
}

std::string UndoHistory::RedoCaption() const {
    return undone_.empty() ? std::string() : undone_.back()->Caption();
}

void UndoHistory::Clear() {
    done_.clear();
    undone_.clear();
    open_ = false;
    storedSize_ = 0;
}

// With maxSize 100, done sizes 60 and 50 and an undone size of 30, the total is 140: the undone
// step goes first (110), then the 60 (50). A single step above maxSize is dropped too, leaving
// nothing to undo.
void UndoHistory::Trim() {
    if (maxSize_ == kUnlimited) {
        while (done_.size() > maxSteps_) done_.erase(done_.begin());
        return;
    }
    // Sizes are read again each time: undoing a step may change what it holds.
    storedSize_ = 0;
    for (const auto& step : done_) storedSize_ += step->Size();
    for (const auto& step : undone_) storedSize_ += step->Size();
    while (!undone_.empty() && storedSize_ > maxSize_) {
        storedSize_ -= undone_.front()->Size();
        undone_.erase(undone_.begin());
    }
    while (!done_.empty() && (storedSize_ > maxSize_ || done_.size() > maxSteps_)) {
        storedSize_ -= done_.front()->Size();
        done_.erase(done_.begin());
    }
}

void UndoHistory::Changed() {
    if (observer_) observer_();
}

}  // namespace tarn
