/*
 * Ties editors to their forms and keeps the list of open ones. Opening a resource first looks for
 * an editor of that name; failing that, a factory makes one, and Register opens it, adds the undo
 * keys and puts it in the list. Closing unlinks the editor, destroys its form and then deletes it.
 * Companion forms are kept apart and closed through callbacks, each guarded by a life token.
 */
#include "editor/framework/resource_editor.h"

#include "database/game_database.h"
#include "database/records/resource.h"
#include "database/records/resource_name.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/message_box.h"
#include "gui/controls/undo_history.h"
#include "gui/core/app_frame.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, in the editor whose form
// holds the focus. A handler the form already had is asked first.
void InstallHistoryKeys(ResourceEditor& editor, Form& form) {
    KeyHandler inner = form.KeyDownHandler;
    std::weak_ptr<const int> alive = editor.LifeToken();
    form.KeyDownHandler = [inner, alive, &editor](Control* control, const KeyEvent& event) {
        if (inner && inner(control, event)) return true;
        // Checked after inner has run, since that may have closed the editor; the captured
        // reference must not be used once the token has expired.
        if (alive.expired() || !event.Ctrl) return false;
        UndoHistory* history = editor.History();
        if (history == nullptr) return false;
        const int key = event.Key;
        const bool shift = event.Shift;
        bool changed = false;
        if (key == 'Z' && !shift) {
            changed = history->Undo();
        } else if (key == 'Y' || (key == 'Z' && shift)) {
            changed = history->Redo();
        } else {
            return false;
        }
        // The step may have ended the editor's life, hence the second check. The key counts as
        // handled even when there was nothing to undo.
        if (changed && !alive.expired()) editor.HistoryChanged();
        return true;
    };
}

}  // namespace

ResourceEditor::~ResourceEditor() {
    DestroyForm();
}

void ResourceEditor::SetForm(Form* form) {
    form_ = form;
}

void ResourceEditor::DestroyForm() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

OpenEditorList::~OpenEditorList() {
    CloseAll();
}

void OpenEditorList::DropClosed() {
    editors_.remove_if(
        [](const std::unique_ptr<ResourceEditor>& e) { return e->EditorForm() == nullptr; });
}

void OpenEditorList::Open(Resource& resource) {
    // Identity first: a stale pointer (an error line of a database since
    // replaced) must not be followed.
    if (!database_.Holds(&resource)) return;
    // After this each listed editor has a form, so the loop below uses EditorForm without a null
    // test.
    DropClosed();
    for (const auto& editor : editors_) {
        if (editor->EditedResource != nullptr &&
            EqualsIgnoringCase(editor->EditedResource->ResourceName(), resource.ResourceName())) {
            Form* form = editor->EditorForm();
            form->BringToFront();
            SetFocus(form);
            return;
        }
    }
    OpenNew(resource);
}

void OpenEditorList::OpenNew(Resource& resource) {
    if (!database_.Holds(&resource)) return;
    const ResourceEditorFactory& factory = table_.FactoryFor(resource.GetType());
    std::unique_ptr<ResourceEditor> editor =
        factory && context_ != nullptr ? factory(*context_) : nullptr;
    if (editor == nullptr) {
        ShowMessage(command_text::kNoEditor, kMessageOk);
        return;
    }
    Register(std::move(editor), resource);
}

// EditedResource is set first because Open may read it. The editor joins the list only at the end,
// so a failed Open needs no unlinking: the form is destroyed and the unique_ptr deletes the
// editor.
bool OpenEditorList::Register(std::unique_ptr<ResourceEditor> editor, Resource& resource) {
    editor->EditedResource = &resource;
    if (!editor->Open() || editor->EditorForm() == nullptr) {
        editor->DestroyForm();
        return false;
    }
    // Installed after Open, so that a key handler Open gave the form is wrapped and not
    // overwritten.
    InstallHistoryKeys(*editor, *editor->EditorForm());
    // An editor's own steps change the database in place.
    if (UndoHistory* stack = editor->History(); stack != nullptr && context_ != nullptr) {
        DatabaseHistory* history = &context_->History();
        stack->SetObserver([history, edited = &resource] { history->Touch(edited); });
    }
    editors_.push_back(std::move(editor));
    return true;
}

void OpenEditorList::Close(ResourceEditor* editor) {
    if (editor == nullptr || editor->EditorForm() == nullptr) return;
    for (auto it = editors_.begin(); it != editors_.end(); ++it) {
        if (it->get() == editor) {
            // Unlinked before the form goes, so a close handler that comes
            // back here finds nothing to close twice.
            std::unique_ptr<ResourceEditor> owned = std::move(*it);
            editors_.erase(it);
            // owned deletes the editor at the return below, after its form; an editor that closes
            // itself must not use its members after this call.
            owned->DestroyForm();
            return;
        }
    }
    // Reached by an editor outside the list, such as one still inside Open; the missing form then
    // makes Register return false.
    editor->DestroyForm();
}

void OpenEditorList::AddCompanion(const Resource& resource, std::weak_ptr<const int> alive,
                                  std::function<void()> close) {
    std::erase_if(companions_, [](const Companion& c) { return c.Alive.expired(); });
    companions_.push_back({&resource, std::move(alive), std::move(close)});
}

void OpenEditorList::CloseCompanions(const Resource* resource) {
    // Taken out first: a close may add or close companions itself.
    std::vector<Companion> closing;
    std::vector<Companion> kept;
    for (Companion& c : companions_) {
        if (c.Alive.expired()) continue;
        (resource == nullptr || c.Edited == resource ? closing : kept).push_back(std::move(c));
    }
    // Stored before the callbacks run, so a companion added by one of them stays in the list.
    companions_ = std::move(kept);
    for (const Companion& c : closing) {
        // An earlier callback may have ended this companion, so its token is tested again.
        if (!c.Alive.expired() && c.Close) c.Close();
    }
}

void OpenEditorList::CloseAll() {
    CloseCompanions(nullptr);
    DropClosed();
    while (!editors_.empty()) {
        ResourceEditor* first = editors_.front().get();
        if (first->EditorForm() == nullptr) {
            // Close does nothing for an editor without a form, so it is removed here; otherwise
            // the loop would never end.
            editors_.pop_front();
        } else {
            Close(first);
        }
    }
}

void OpenEditorList::CloseEditorOf(const Resource& resource) {
    CloseCompanions(&resource);
    for (const auto& editor : editors_) {
        if (editor->EditedResource == &resource) {
            // The loop must end after this, because Close erases the element it stands on.
            Close(editor.get());
            return;
        }
    }
}

bool OpenEditorList::IsEditing(const Resource& resource) const {
    for (const auto& editor : editors_) {
        if (editor->EditedResource == &resource && editor->EditorForm() != nullptr) return true;
    }
    return false;
}

bool OpenEditorList::HoldUnstoredEdits() const {
    for (const auto& editor : editors_) {
        if (editor->EditorForm() != nullptr && editor->HasUnstoredEdits()) return true;
    }
    return false;
}

void OpenEditorList::StoreUnstoredEdits() {
    for (const auto& editor : editors_) {
        if (editor->EditorForm() != nullptr && editor->HasUnstoredEdits()) editor->StoreEdits();
    }
}

// Only addresses are compared, so editor may already have been deleted.
bool OpenEditorList::IsOpen(const ResourceEditor* editor) const {
    for (const auto& open : editors_) {
        if (open.get() == editor) return open->EditorForm() != nullptr;
    }
    return false;
}

// Walks up through the parents and tests each form on the way, so a form that belongs to no editor
// passes the search on to its own parent.
ResourceEditor* OpenEditorList::EditorOf(const Control* control) const {
    for (const Control* c = control; c != nullptr; c = c->Parent()) {
        if (!c->IsForm()) continue;
        for (const auto& editor : editors_) {
            if (editor->EditorForm() == c) return editor.get();
        }
    }
    return nullptr;
}

}  // namespace tarn
