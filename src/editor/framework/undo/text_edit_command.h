#pragma once

#include <functional>

#include "editor/framework/undo/edit_command.h"
#include "editor/framework/undo/undo_stack.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/text_area.h"
#include "gui/controls/text_edit_history.h"

namespace tarn {

// One step of a text area's editing in an editor's undo history. Typing
// joins the step before it as the text area's own history would.
class TextEditCommand : public EditCommand {
public:
    TextEditCommand(TextArea& area, TextEdit edit) : area_(&area), edit_(std::move(edit)) {}
    void Undo() override;
    void Redo() override;
    bool MergeWith(EditCommand& next) override;

private:
    ControlRef<TextArea> area_;
    TextEdit edit_;
};

// Gives a text area an editor's undo history instead of its own, so that the
// area's keys and the editor form's keys undo the same steps.
class EditorTextHistory : public TextHistory {
public:
    EditorTextHistory(UndoStack& stack, TextArea& area) : stack_(stack), area_(&area) {}
    void Record(TextEdit edit) override;
    void CloseStep() override { stack_.CloseStep(); }
    bool Undo() override;
    bool Redo() override;
    void Clear() override { stack_.Clear(); }

    // Called after each edit of the area, undone and redone ones too.
    std::function<void()> Changed;

private:
    UndoStack& stack_;
    ControlRef<TextArea> area_;
};

}  // namespace tarn
