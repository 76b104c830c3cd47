#pragma once

#include <functional>
#include <string>
#include <vector>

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

    // Takes in the edit that directly follows this one when they make one
    // step: a character typed right after the last one, a Backspace or Delete
    // continuing a run of them. False when the two stay apart.
    bool Absorb(const TextEdit& next);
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

// The history a text area keeps by itself: undo and redo call back into the
// area to put an edit's text and selection back.
class TextUndoHistory : public TextHistory {
public:
    using ApplyFunction = std::function<void(const TextEdit& edit, bool undo)>;
    explicit TextUndoHistory(ApplyFunction apply) : apply_(std::move(apply)) {}

    void Record(TextEdit edit) override;
    void CloseStep() override { open_ = false; }
    bool Undo() override;
    bool Redo() override;
    void Clear() override;

private:
    ApplyFunction apply_;
    std::vector<TextEdit> done_;
    std::vector<TextEdit> undone_;
    bool open_ = false;
};

}  // namespace tarn
