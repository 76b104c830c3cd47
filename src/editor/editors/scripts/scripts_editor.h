#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/framework/resource_editor.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/undo_history.h"
#include "gui/core/input_event.h"

namespace tarn {

class Form;
class Label;
class ScriptEditArea;
class ScriptsResource;
class TextUndoHistory;

// The editor of the scripts resource: the designer's text in a colouring
// text area, "Ok" (keeps the text), "Cancel" (drops it) and "Compile" (a test
// build of the text as it stands, which only replaces the function table).
// Ctrl+F finds a text, F3 finds it again, Ctrl+G goes to a line and F5 calls a
// function of the text in the script machine. The area's undo steps are the
// editor's history.
class ScriptsEditor : public ResourceEditor {
public:
    static constexpr const char* kRunPrompt = "Function and arguments:";
    static constexpr const char* kFindPrompt = "Find:";
    static constexpr const char* kLinePrompt = "Go to line:";
    static constexpr const char* kAskDiscard = "Discard the changes to the scripts?";

    explicit ScriptsEditor(EditorContext& context);
    ~ScriptsEditor() override;

    bool Open() override;
    UndoHistory* History() override { return &history_; }
    void HistoryChanged() override { SetStatus(""); }
    bool HasUnstoredEdits() const override;
    void StoreEdits() override;

    void Ok();
    void Cancel();
    // Escape: Cancel, after a question when the text differs from the stored one.
    void Escape();
    void Compile();
    void Find();
    void FindAgain();
    void GoToLine();
    void Run();

    ScriptEditArea* Area() const { return area_.Get(); }
    // The status line under the text: what the last compile made, until the next edit.
    std::string Status() const;
    // The latest "Script Run" form while it is shown.
    Form* RunForm() const { return runForm_.Get(); }

private:
    enum class BuildOutcome { Built, Failed, Gone };

    // Builds the area's text into scratch as "Compile" does: progress, the
    // messages of each error, the failing line selected, the resource's
    // function table replaced. Gone when the editor closed meanwhile (then
    // nothing of it may be touched).
    BuildOutcome BuildText(ScriptsResource& scratch);
    bool HandleKey(const KeyEvent& key);
    // Selects the designer's line (counted from 1), kept inside the text.
    void SelectLine(int line);
    void FindNext();
    // Shows a message; false when the editor closed meanwhile.
    bool Tell(const std::string& text);
    // Asks for one line; false when the editor closed meanwhile.
    bool Ask(const char* prompt, std::optional<std::string>& answer);
    void SetStatus(const std::string& text);

    UndoHistory history_;
    std::unique_ptr<TextUndoHistory> textHistory_;
    ControlRef<ScriptEditArea> area_;
    ControlRef<Form> runForm_;
    ControlRef<Label> status_;
    std::string findText_;
    bool building_ = false;
};

}  // namespace tarn
