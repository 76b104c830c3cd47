#pragma once

#include <list>
#include <memory>

#include "database/resource_type.h"
#include "editor/editor_windows.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class Form;
class GameDatabase;
class Resource;

// Base of the editor windows, one per resource type. An editor only points at
// its resource, which the database owns; it has at most one form.
class ResourceEditor {
public:
    virtual ~ResourceEditor();
    ResourceEditor() = default;
    ResourceEditor(const ResourceEditor&) = delete;
    ResourceEditor& operator=(const ResourceEditor&) = delete;

    // Builds and shows the form for Resource; false if the form or one of its
    // controls cannot be made (what was built is destroyed by the caller).
    virtual bool Open() = 0;

    Form* EditorForm() const { return form_.Get(); }
    void SetForm(Form* form);
    // Destroys the form when it still exists.
    void DestroyForm();

    Resource* EditedResource = nullptr;

private:
    ControlRef<Form> form_;
};

// Makes the editor of one resource type; none when it cannot be made.
using ResourceEditorFactory = std::unique_ptr<ResourceEditor> (*)();

// Which editor each resource type has. Types without one cannot be edited.
void RegisterEditorFactory(ResourceType type, ResourceEditorFactory factory);
ResourceEditorFactory EditorFactoryFor(ResourceType type);

// The open editors in the order they were opened, one per resource. An
// editor is in the list exactly while its form exists; the list owns them.
class OpenEditorList : public EditorWindows {
public:
    explicit OpenEditorList(GameDatabase& database) : database_(database) {}
    ~OpenEditorList() override;

    // Opens the editor of a resource of the database, or brings its open
    // editor to the front; a type without an editor gets a message.
    void Open(Resource& resource) override;
    void OpenNew(Resource& resource) override;
    void CloseAll() override;
    void CloseEditorOf(const Resource& resource) override;

    // Sets the editor's resource and opens it; keeps it only when Open succeeded.
    bool Register(std::unique_ptr<ResourceEditor> editor, Resource& resource);
    // Destroys the editor's form, unlinks and deletes it; nothing without a form.
    void Close(ResourceEditor* editor);

    // The open editor whose form is control's form (or an ancestor of it).
    ResourceEditor* EditorOf(const Control* control) const;
    const std::list<std::unique_ptr<ResourceEditor>>& Editors() const { return editors_; }
    std::size_t Count() const { return editors_.size(); }

private:
    // Forgets editors whose form has gone without a Close (shut-down).
    void DropClosed();

    GameDatabase& database_;
    std::list<std::unique_ptr<ResourceEditor>> editors_;
};

}  // namespace tarn
