#pragma once

namespace tarn {

class Resource;

// What the database commands need of the open resource editors. The GUI's
// editor list implements it; tests record the calls.
class EditorWindows {
public:
    virtual ~EditorWindows() = default;
    // Closes every open editor, first opened first; unsaved form contents are lost.
    virtual void CloseAll() = 0;
    // Closes the editor of this resource (by identity) when one is open.
    virtual void CloseEditorOf(const Resource& resource) = 0;
    // Whether an editor of this resource (by identity) is open.
    virtual bool IsEditing(const Resource& resource) const {
        (void)resource;
        return false;
    }
    // Opens the resource's editor, or brings the open one to the front.
    virtual void Open(Resource& resource) = 0;
    // Builds and registers the editor of a resource just created. No open
    // editor is looked for: unnamed resources share their (empty) name.
    virtual void OpenNew(Resource& resource) = 0;
    // Whether an open editor holds typed work not yet stored into its
    // resource (the scripts editor's text before "Ok"); such work counts as
    // an unsaved change of the database.
    virtual bool HoldUnstoredEdits() const { return false; }
    // Stores that work into the resources, as their "Ok" would, leaving the
    // editors open (before a save the designer asked for).
    virtual void StoreUnstoredEdits() {}
};

}  // namespace tarn
