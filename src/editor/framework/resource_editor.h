#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "database/records/resource_type.h"
#include "editor/framework/editor_table.h"
#include "editor/framework/editor_windows.h"
#include "gui/controls/control_ref.h"

namespace tarn {

// What the designer sees when an editor cannot be made for a resource.
namespace command_text {
inline constexpr const char* kNoEditor = "Unable to load resource.  Possible cause: out of memory.";
}  // namespace command_text

class Control;
class EditorContext;
class Form;
class GameDatabase;
class Resource;
class UndoHistory;

// Base of the editor windows, one per resource type. An editor only points at
// its resource, which the database owns; it has at most one form.
class ResourceEditor {
public:
    virtual ~ResourceEditor();
    explicit ResourceEditor(EditorContext& context) : context_(context) {}
    ResourceEditor(const ResourceEditor&) = delete;
    ResourceEditor& operator=(const ResourceEditor&) = delete;

    // Builds and shows the form for Resource; false if the form or one of its
    // controls cannot be made (what was built is destroyed by the caller).
    virtual bool Open() = 0;

    Form* EditorForm() const { return form_.Get(); }
    void SetForm(Form* form);
    // Destroys the form when it still exists.
    void DestroyForm();

    EditorContext& Context() const { return context_; }
    // The editor's undo history, for Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z while its
    // form holds the focus; none for editors that change nothing until "Ok".
    virtual UndoHistory* History() { return nullptr; }
    // After an undo or redo through the keys: redraw what changed.
    virtual void HistoryChanged() {}
    // Typed work not yet stored into the resource, and storing it without
    // closing; for editors that store only at "Ok" from a text the designer
    // may spend long on.
    virtual bool HasUnstoredEdits() const { return false; }
    virtual void StoreEdits() {}
    // Expires when the editor is deleted: code that waits (a picker, a
    // message box) keeps a copy and checks it before touching the editor.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    Resource* EditedResource = nullptr;

private:
    EditorContext& context_;
    ControlRef<Form> form_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// The open editors in the order they were opened, one per resource. An
// editor is in the list exactly while its form exists; the list owns them.
class OpenEditorList : public EditorWindows {
public:
    // Editors are made by the table's factories, with the context.
    OpenEditorList(GameDatabase& database, const EditorTable& table)
        : database_(database), table_(table) {}
    // The context handed to factories; set once the application has built it.
    void SetContext(EditorContext* context) { context_ = context; }
    ~OpenEditorList() override;

    // Opens the editor of a resource of the database, or brings its open
    // editor to the front; a type without an editor gets a message.
    void Open(Resource& resource) override;
    void OpenNew(Resource& resource) override;
    void CloseAll() override;
    void CloseEditorOf(const Resource& resource) override;
    bool IsEditing(const Resource& resource) const override;
    bool HoldUnstoredEdits() const override;
    void StoreUnstoredEdits() override;

    // Sets the editor's resource and opens it; keeps it only when Open succeeded.
    bool Register(std::unique_ptr<ResourceEditor> editor, Resource& resource);
    // Destroys the editor's form, unlinks and deletes it; nothing without a form.
    void Close(ResourceEditor* editor);

    // A form that edits part of a resource without being its editor (a map's
    // sector form): closed whenever the resource's editor is closed for the
    // resource's sake, by CloseEditorOf (before a delete) and CloseAll (before
    // the database is cleared), whether or not that editor is open. close is
    // called only while alive has not expired.
    void AddCompanion(const Resource& resource, std::weak_ptr<const int> alive,
                      std::function<void()> close);

    // The open editor whose form is control's form (or an ancestor of it).
    ResourceEditor* EditorOf(const Control* control) const;
    // Whether this editor object is one of the open editors.
    bool IsOpen(const ResourceEditor* editor) const;
    const std::list<std::unique_ptr<ResourceEditor>>& Editors() const { return editors_; }
    std::size_t Count() const { return editors_.size(); }

private:
    struct Companion {
        const Resource* Edited;
        std::weak_ptr<const int> Alive;
        std::function<void()> Close;
    };

    // Forgets editors whose form has gone without a Close (shut-down).
    void DropClosed();
    // Closes the companions of resource (all of them for null).
    void CloseCompanions(const Resource* resource);

    GameDatabase& database_;
    const EditorTable& table_;
    EditorContext* context_ = nullptr;
    std::list<std::unique_ptr<ResourceEditor>> editors_;
    std::vector<Companion> companions_;
};

}  // namespace tarn
