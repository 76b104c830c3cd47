#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tarn {

// One change already carried out, as a step of an undo history: Undo puts
// the old state back, Redo makes the change again.
class UndoStep {
public:
    virtual ~UndoStep() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Takes in the change that follows this one as part of the same step (a
    // character typed after the last one, the next cells of one mouse stroke);
    // false when the two stay apart. Only asked while the step is open (see
    // UndoHistory::CloseStep).
    virtual bool MergeWith(UndoStep& next) {
        (void)next;
        return false;
    }
    // What a menu calls the step ("Delete GUARD"); empty when it has no name.
    virtual std::string Caption() const { return {}; }
    // The memory the step holds, for a history with a size limit.
    virtual std::size_t Size() const { return 0; }
};

// The steps that can be undone and redone, in order: a text area's edits, an
// editor's changes, the database's steps. A new step drops what was undone;
// while the last step is open, a new change is offered to it first.
class UndoHistory {
public:
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

    // Keeps at most maxSteps steps that can be undone and at most maxSize of
    // their Size in all: the redo steps go first (the furthest first), then
    // the oldest.
    void SetLimits(std::size_t maxSteps, std::size_t maxSize);

    // Records a change already made; none is ignored.
    void Push(std::unique_ptr<UndoStep> step);
    // Ends the open step: the next change starts one of its own (a stroke
    // ended, the caret moved).
    void CloseStep() { open_ = false; }
    // False when there is nothing to undo or redo, and while a step is being
    // undone or redone (which may run frames that press the keys again).
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    std::size_t UndoCount() const { return done_.size(); }
    std::size_t RedoCount() const { return undone_.size(); }
    // The captions of the next undo and redo; empty when there is none.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    // The Size of every step held, counted in a history with a size limit.
    std::size_t StoredSize() const { return storedSize_; }
    // Forgets every step.
    void Clear();
    // Told after every change pushed, undone or redone: what the history's
    // steps change has changed.
    void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    // Undo and Redo: applies the newest step of from and moves it to to.
    bool Move(std::vector<std::unique_ptr<UndoStep>>& from,
              std::vector<std::unique_ptr<UndoStep>>& to, void (UndoStep::*apply)());
    void Trim();
    void Changed();

    std::vector<std::unique_ptr<UndoStep>> done_;
    std::vector<std::unique_ptr<UndoStep>> undone_;
    bool open_ = false;
    bool applying_ = false;
    std::size_t maxSteps_ = kUnlimited;
    std::size_t maxSize_ = kUnlimited;
    std::size_t storedSize_ = 0;
    std::function<void()> observer_;
};

}  // namespace tarn
