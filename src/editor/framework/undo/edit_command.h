#pragma once

namespace tarn {

// One change an editor made to what it edits, already carried out when it is
// recorded: Undo puts the old state back, Redo the new one again.
class EditCommand {
public:
    virtual ~EditCommand() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Takes in the change that follows this one as part of the same step (the
    // next cells of one mouse stroke); false when the two stay apart. Only
    // asked while the step is open (see UndoStack::CloseStep).
    virtual bool MergeWith(EditCommand& next) {
        (void)next;
        return false;
    }
};

}  // namespace tarn
