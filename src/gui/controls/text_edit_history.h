#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/controls/undo_history.h"

namespace tarn {

// What one edit of a text area did, so it can be taken back and made again.
enum class TextEditKind {
    Typing,           // characters typed one after another
    DeleteBack,       // Backspace without a selection
    DeleteForward,    // Delete without a selection
    DeleteSelection,  // Backspace or Delete over a selection
    LineBreak,
    Paste,
    Cut,
    Indent,  // Tab, also over several lines
    Insert,  // any other replacement of the selection
};

// One replacement in the text: Removed was at Position and Inserted took its place.
struct TextChange {
    int Position = 0;
    std::string Removed;
    std::string Inserted;
};

struct TextSelection {
    int Anchor = 0;
    int Caret = 0;
};

// One step of a text area's undo history: its replacements in the order they
// were made, with the caret and selection before and after.
struct TextEdit {
    TextEditKind Kind = TextEditKind::Insert;
    std::vector<TextChange> Changes;
    TextSelection Before;
    TextSelection After;
};

// Where a text area records its edits. The area keeps its own history; an
// owner (an editor with one undo history for its whole form) may give it
// another, so that every way of undoing reaches the same steps.
class TextHistory {
public:
    virtual ~TextHistory() = default;
    // Records an edit already made; it may join the open step.
    virtual void Record(TextEdit edit) = 0;
    // The next edit starts a step of its own (the caret moved).
    virtual void CloseStep() = 0;
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    // Forgets everything (the whole text was replaced).
    virtual void Clear() = 0;
};

// A text edit as a step of an undo history. It takes in the edit recorded
// right after it through the same text history when the two make one step: a
// character typed right after the last one, a Backspace or Delete continuing
// a run of them.
class TextEditStep : public UndoStep {
public:
    using ApplyFunction = std::function<void(const TextEdit& edit, bool undo)>;
    TextEditStep(const TextHistory& source, ApplyFunction apply, TextEdit edit)
        : source_(&source), apply_(std::move(apply)), edit_(std::move(edit)) {}
    void Undo() override;
    void Redo() override;
    bool MergeWith(UndoStep& next) override;

private:
    const TextHistory* source_;
    ApplyFunction apply_;
    TextEdit edit_;
};

// A text control's history: its edits as steps of an undo history, which
// undo and redo put back through the apply function. The steps are its own,
// or those of an owner's history (an editor's one history for its whole
// form), so that every way of undoing reaches the same steps.
class TextUndoHistory : public TextHistory {
public:
    using ApplyFunction = TextEditStep::ApplyFunction;
    explicit TextUndoHistory(ApplyFunction apply) : apply_(std::move(apply)) {}
    TextUndoHistory(UndoHistory& steps, ApplyFunction apply)
        : apply_(std::move(apply)), steps_(&steps) {}
    TextUndoHistory(const TextUndoHistory&) = delete;
    TextUndoHistory& operator=(const TextUndoHistory&) = delete;

    void Record(TextEdit edit) override;
    void CloseStep() override { steps_->CloseStep(); }
    bool Undo() override;
    bool Redo() override;
    void Clear() override { steps_->Clear(); }

    // Called after each edit recorded, undone or redone here.
    std::function<void()> Changed;

private:
    ApplyFunction apply_;
    UndoHistory own_;
    UndoHistory* steps_ = &own_;
};

}  // namespace tarn
