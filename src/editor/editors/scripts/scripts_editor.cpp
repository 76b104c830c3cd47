/*
 * Edits the scripts record's source in a text area, and compiles or runs what is typed without
 * storing it first. Builds go into a scratch record, so the edited record gets new source only
 * through Ok, though each build that comes back refreshes its function table. Messages, prompts
 * and builds can let the editor be closed meanwhile, so each is wrapped in a guard, and a false or
 * Gone result means that the caller must return without touching the editor again.
 */
#include "editor/editors/scripts/scripts_editor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "database/script_builder.h"
#include "editor/editors/scripts/script_edit_area.h"
#include "editor/editors/scripts/script_editor_text.h"
#include "editor/editors/scripts/script_run_form.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/decimal_text.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/text_edit_history.h"
#include "gui/core/app_frame.h"
#include "platform/window/window_message.h"
#include "scripting/machine/compiled_script_machine.h"
#include "scripting/machine/script_call_report.h"

namespace tarn {

namespace {

// The function keys have consecutive codes, so F3 lies two past F1.
constexpr int kKeyF3 = platform::kKeyF1 + 2;
constexpr int kKeyF5 = platform::kKeyF1 + 4;

// What the build adds after a failed compilation, when it finds no code to
// read: the compiler's own message has said what went wrong.
constexpr const char* kNoBinary = "Unable to read \"temp.bin\"!";

std::string LineErrorText(int line, const std::string& message) {
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "Error on line %i: ", line);
    return prefix + message;
}

}  // namespace

ScriptsEditor::ScriptsEditor(EditorContext& context) : ResourceEditor(context) {}

ScriptsEditor::~ScriptsEditor() {
    // The history goes before the form does: the area must not record into it.
    if (ScriptEditArea* area = area_.Get()) area->SetHistory(nullptr);
    // The run form is a separate form on the screen, so it has to be closed along with the editor.
    if (Form* run = runForm_.Get()) run->Destroy();
}

// Fails when a form is already open or the edited resource is not a scripts record. The form is
// handed to the editor before its controls are made, so a later failure leaves it with the editor.
bool ScriptsEditor::Open() {
    if (EditorForm() != nullptr) return false;
    auto* scripts = dynamic_cast<ScriptsResource*>(EditedResource);
    if (scripts == nullptr) return false;
    const std::string caption = EditorCaption("Scripts", scripts->ResourceName());
    Form* form = CreateCentredForm(650, 530, caption);
    if (form == nullptr) return false;
    SetForm(form);
    ScriptEditArea* area = CreateScriptEditArea(form, 5, 30, 640, 465);
    if (area == nullptr) return false;
    area_ = area;
    // The area's edits are steps of the editor's history, so the form's keys
    // and the area's own undo the same steps.
    textHistory_ = std::make_unique<TextUndoHistory>(
        history_, [ref = ControlRef<ScriptEditArea>(area)](const TextEdit& edit, bool undo) {
            // The history can outlast the area, so a step is applied only while the area exists.
            if (ScriptEditArea* edited = ref.Get()) edited->ApplyEdit(edit, undo);
        });
    // A status such as the compiled size no longer fits the text once it is edited.
    textHistory_->Changed = [this] { SetStatus(""); };
    area->SetHistory(textHistory_.get());
    area->SetText(scripts->SourceText ? scripts->SourceText->c_str() : "");
    if (CreateCaptionedButton(form, 500, 500, 70, 25, "Ok", [this](Control*) { Ok(); }) ==
            nullptr ||
        CreateCaptionedButton(form, 575, 500, 70, 25, "Cancel", [this](Control*) { Cancel(); }) ==
            nullptr ||
        CreateCaptionedButton(form, 5, 500, 70, 25, "Compile", [this](Control*) { Compile(); }) ==
            nullptr)
        return false;
    Label* status = CreateLabel(form, 80, 500, 415, 25);
    if (status == nullptr) return false;
    status->SetTransparent(true);
    status_ = status;
    form->KeyDownHandler = [this](Control*, const KeyEvent& key) { return HandleKey(key); };
    form->BringToFront();
    SetFocus(area);
    return true;
}

// Gives true for a key it has acted on and false for others, which tells the form whether the key
// was taken.
bool ScriptsEditor::HandleKey(const KeyEvent& event) {
    const int key = event.Key;
    const bool ctrl = event.Ctrl;
    if (ctrl && key == 'F') {
        Find();
    } else if (key == kKeyF3) {
        FindAgain();
    } else if (ctrl && key == 'G') {
        GoToLine();
    } else if (key == kKeyF5) {
        Run();
    } else if (key == platform::kKeyEscape) {
        Escape();
    } else {
        return false;
    }
    return true;
}

bool ScriptsEditor::HasUnstoredEdits() const {
    const auto* scripts = dynamic_cast<const ScriptsResource*>(EditedResource);
    const ScriptEditArea* area = area_.Get();
    if (scripts == nullptr || area == nullptr) return false;
    // A record without source counts as equal to an empty area, so leaving it untouched asks
    // nothing.
    return scripts->SourceText ? *scripts->SourceText != area->Text : !area->Text.empty();
}

void ScriptsEditor::StoreEdits() {
    auto* scripts = dynamic_cast<ScriptsResource*>(EditedResource);
    if (ScriptEditArea* area = area_.Get(); scripts != nullptr && area != nullptr) {
        // An unchanged text makes no change, so pressing Ok straight after opening adds no step to
        // the history.
        if (!scripts->SourceText || *scripts->SourceText != area->Text) {
            DatabaseChange change(Context().History(), EditCaption(*scripts));
            // The record is kept before the assignment, while it still holds the old source that
            // an undo has to bring back.
            change.Keep(*scripts);
            scripts->SourceText = area->Text;
            change.Commit();
        }
    }
}

void ScriptsEditor::Ok() {
    StoreEdits();
    Context().CloseResourceEditor(this);
}

void ScriptsEditor::Cancel() {
    Context().CloseResourceEditor(this);
}

// Asks before dropping edits, unlike the Cancel button, which closes at once.
void ScriptsEditor::Escape() {
    if (HasUnstoredEdits()) {
        EditorWait guard(*this);
        const bool discard = Context().Dialogue().AskDestructive(kAskDiscard);
        // The editor may have gone while the question was open; from here on no member may be used
        // then.
        if (!guard.StillValid()) return;
        if (!discard) {
            if (ScriptEditArea* area = area_.Get()) SetFocus(area);
            return;
        }
    }
    Cancel();
}

std::string ScriptsEditor::Status() const {
    const Label* status = status_.Get();
    return status ? status->Text : std::string();
}

void ScriptsEditor::SetStatus(const std::string& text) {
    Label* status = status_.Get();
    // Typing clears the status at every edit, so an unchanged text returns early and spares the
    // form a repaint.
    if (status == nullptr || status->Text == text) return;
    status->SetText(text.c_str());
    if (Form* form = EditorForm()) form->Invalidate();
}

// Shows a message and gives false when the editor did not survive it. A caller with more to do
// must check this before it uses a member.
bool ScriptsEditor::Tell(const std::string& text) {
    EditorWait guard(*this);
    Context().Dialogue().ShowMessage(text);
    if (!guard.StillValid()) return false;
    // The designer goes on typing where they were.
    if (ScriptEditArea* area = area_.Get()) SetFocus(area);
    return true;
}

// The return value says whether the editor still exists, not whether anything was typed: a
// dismissed prompt gives true with no answer.
bool ScriptsEditor::Ask(const char* prompt, std::optional<std::string>& answer) {
    EditorWait guard(*this);
    answer = Context().Dialogue().AskLine(prompt);
    if (!guard.StillValid()) return false;
    if (ScriptEditArea* area = area_.Get()) SetFocus(area);
    return true;
}

// Builds the area's present text into scratch and shows the errors one by one. Failed leaves the
// editor usable, while Gone means that it was closed during the build or a message.
ScriptsEditor::BuildOutcome ScriptsEditor::BuildText(ScriptsResource& scratch) {
    auto* scripts = dynamic_cast<ScriptsResource*>(EditedResource);
    ScriptEditArea* area = area_.Get();
    GameDatabase& database = Context().Database();
    ScriptBuilder* builder = database.GetScriptBuilder();
    // A build already under way (its progress runs frames) is not started twice.
    if (building_ || scripts == nullptr || area == nullptr || builder == nullptr)
        return BuildOutcome::Failed;
    // A local reference, because the progress must still be hidden after the editor, and its
    // access to the context, has gone.
    DesignerDialogue& dialogue = Context().Dialogue();
    scratch.SourceText = area->Text;

    std::vector<std::string> errors;
    bool built = false;
    building_ = true;
    {
        EditorWait guard(*this);
        built = builder->Build(
            scratch, database,
            [&dialogue](const std::string& text) { dialogue.ShowProgress(text); },
            [&errors](const std::string& text) { errors.push_back(text); },
            database.TemporaryDirectory());
        if (!guard.StillValid()) {
            dialogue.HideProgress();
            // building_ is left as it is: the editor that held it no longer exists.
            return BuildOutcome::Gone;
        }
    }
    building_ = false;
    // The table the script picker lists is the latest compile's; the code
    // stays the last full build's.
    scripts->Compiled.SetFunctions(scratch.Compiled.Functions());

    bool told = false;
    for (const std::string& error : errors) {
        // The missing code is a mere consequence once another error has been shown; as the first
        // message it is still told.
        if (told && error == kNoBinary) continue;
        const LineError split = SplitLineError(error);
        const bool onLine = split.Line > 0;
        if (!Tell(onLine ? LineErrorText(split.Line, split.Message) : split.Message)) {
            dialogue.HideProgress();
            return BuildOutcome::Gone;
        }
        told = true;
        // Selecting follows the message, so each error's line is marked after it is read, and the
        // last one with a line stays selected.
        if (onLine) SelectLine(split.Line);
    }
    if (scratch.Compiled.Functions().empty()) {
        if (ScriptEditArea* shown = area_.Get()) SetFocus(shown);
    }
    dialogue.HideProgress();
    // A build that reported an error counts as failed even if the builder gave true.
    return built && errors.empty() ? BuildOutcome::Built : BuildOutcome::Failed;
}

void ScriptsEditor::Compile() {
    ScriptsResource scratch;
    // Covers Gone as well as Failed, so the status is set only on an editor that still exists.
    if (BuildText(scratch) != BuildOutcome::Built) return;
    SetStatus("Compiled: " + std::to_string(scratch.Compiled.Functions().size()) + " functions, " +
              std::to_string(scratch.Compiled.Code().size()) + " bytes of code.");
}

void ScriptsEditor::SelectLine(int line) {
    ScriptEditArea* area = area_.Get();
    if (area == nullptr) return;
    // The compiler counts each piece of an over-long line as a line, so the
    // reported line may lie past the last one: the last line is taken then.
    const int k = std::clamp(line, 1, std::max(1, area->LineCount())) - 1;
    const int start = area->LineStart(k);
    const int end = area->LineLastOffset(k);
    area->Anchor = start;
    // The caret is kept between the line's start and the end of the text, so the selection never
    // runs backwards.
    area->Caret = std::clamp(end, start, static_cast<int>(area->TextLength));
    area->History().CloseStep();
    area->EnsureCaretVisible();
}

void ScriptsEditor::Find() {
    std::optional<std::string> text;
    if (!Ask(kFindPrompt, text)) return;
    if (text && !text->empty()) {
        findText_ = *text;
        FindNext();
    }
}

// With nothing searched for yet, F3 asks for the text as Ctrl+F does.
void ScriptsEditor::FindAgain() {
    if (findText_.empty()) {
        Find();
    } else {
        FindNext();
    }
}

void ScriptsEditor::FindNext() {
    ScriptEditArea* area = area_.Get();
    if (area == nullptr) return;
    // Starting at the selection's end passes over the match that the last search selected. The
    // search wraps round, so a sole occurrence is found again.
    const auto found =
        FindIgnoringCase(area->Text, findText_, static_cast<std::size_t>(area->SelectionEnd()));
    if (!found) {
        Tell("\"" + findText_ + "\" was not found.");
        return;
    }
    area->Anchor = static_cast<int>(*found);
    area->Caret = static_cast<int>(*found + findText_.size());
    area->History().CloseStep();
    area->EnsureCaretVisible();
    SetFocus(area);
}

void ScriptsEditor::GoToLine() {
    std::optional<std::string> text;
    if (!Ask(kLinePrompt, text)) return;
    // The area is fetched after the prompt, since it may have changed or gone while the prompt was
    // open.
    ScriptEditArea* area = area_.Get();
    if (area == nullptr) return;
    if (text && !text->empty()) {
        const auto line = ReadClampedDecimal(*text, 1, std::max(1, area->LineCount()));
        // Equal anchor and caret make an empty selection at the start of the line, so the jump
        // selects no text.
        area->Anchor = area->Caret = area->LineStart(static_cast<int>(line) - 1);
        area->History().CloseStep();
        area->EnsureCaretVisible();
    }
    SetFocus(area);
}

void ScriptsEditor::Run() {
    // Checked before the prompt as well as in BuildText, so the designer is not asked for a call
    // that could not be built.
    if (building_) return;
    std::optional<std::string> typed;
    if (!Ask(kRunPrompt, typed)) return;
    std::vector<std::string> words = typed ? SplitRunLine(*typed) : std::vector<std::string>();
    if (words.empty()) return;
    ScriptsResource scratch;
    if (BuildText(scratch) != BuildOutcome::Built) return;

    // The first word names the function and the rest are its arguments: "Add 2 3" calls Add with 2
    // and 3. The name is copied because the erase shifts the others into its place.
    const std::string function = words.front();
    words.erase(words.begin());
    std::string problem;
    const auto machine = CreateMachine(scratch.Compiled, &problem);
    if (!machine) {
        Tell(problem);
        return;
    }
    // The same guard against runaway loops as the command line's run.
    machine->SetInstructionLimit(ScriptMachine::kDefaultInstructionLimit);
    const CallResult result = machine->Call(function, ScriptArguments(words));
    // An unknown name or a wrong number of arguments is a mistake in the typed line, so it is told
    // as a message and an earlier run form stays open. Other faults go into the report.
    if (result.Fault == MachineFault::UnknownFunction ||
        result.Fault == MachineFault::WrongArgumentCount) {
        Tell(result.Error);
        return;
    }
    const CallReport report = ReportCall(*machine, result, *scratch.SourceText, function);
    std::vector<std::string> lines = report.Lines;
    if (!report.Fault.empty()) lines.push_back(report.Fault);
    // The old form goes only now that a new report is ready, so at most one run form is open per
    // editor.
    if (Form* old = runForm_.Get()) old->Destroy();
    runForm_ = ShowScriptRunForm(*typed, lines);
}

}  // namespace tarn
