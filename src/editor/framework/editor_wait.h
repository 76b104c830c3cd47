#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tarn {

class EditorContext;
class Resource;
class ResourceEditor;

// Taken by an editor before a modal wait (a picker, a message or input box,
// a dialog of its own). The wait runs frames, so the designer may meanwhile
// delete the edited resource, open another database or close the window;
// afterwards StillValid says whether the editor may touch anything again.
// It never touches the editor once that is gone.
class EditorWait {
public:
    explicit EditorWait(const ResourceEditor& editor);

    // Also requires this to hold afterwards (a sector still in its map, a
    // cast member still in its show); checked only while the editor is valid.
    EditorWait& AlsoRequire(std::function<bool()> check);
    // The editor still exists and is open, its resource is still one of the
    // database's, and every further requirement holds.
    bool StillValid() const;

private:
    EditorContext* context_;
    const ResourceEditor* editor_;
    const Resource* resource_;
    std::weak_ptr<const int> alive_;
    std::vector<std::function<bool()>> checks_;
};

}  // namespace tarn
