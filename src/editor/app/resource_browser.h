#pragma once

#include <map>
#include <optional>
#include <string>

#include "editor/framework/name_choosers.h"
#include "editor/pickers/list_picker.h"

namespace tarn {

class DatabaseCommands;
class GameDatabase;

// The one form through which the designer picks a resource by name: every
// resource grouped by type, or those of one type; it also renames and deletes.
class ResourceBrowser : public ResourceChooser {
public:
    ResourceBrowser(GameDatabase& database, DatabaseCommands& commands);
    ResourceBrowser(const ResourceBrowser&) = delete;
    ResourceBrowser& operator=(const ResourceBrowser&) = delete;

    // Shows the browser (nothing when it is shown already). typeFilter 0
    // lists every resource grouped, else only resources of that type id.
    bool Show(const std::string& title, int typeFilter);
    // Shows the browser and runs frames until it closes; the name chosen by
    // Select, or none when it ended otherwise or cannot be shown.
    std::optional<std::string> Pick(const std::string& title, int typeFilter) override;

    bool IsShown() const { return picker_.IsShown(); }
    const std::optional<std::string>& PickedName() const { return picker_.Picked(); }
    Form* BrowserForm() const { return picker_.PickerForm(); }
    ListBox* List() const { return picker_.List(); }
    EditField* NameField() const { return picker_.NameField(); }
    // The name item selected when Select took the typed name, or none.
    const std::optional<std::string>& SelectedAtPick() const { return picker_.SelectedAtPick(); }

    void Select() { picker_.Select(); }
    void Cancel() { picker_.Cancel(); }
    void Rename();
    void Delete();
    // Lists every field of the database that names the selected resource
    // ("class WARRIOR: starting skill 1"); a double click on a line opens
    // that resource's editor (and closes the browser).
    void UsedBy();
    // The Used By list while it is shown.
    ListPicker& UsedByList() { return usedBy_; }
    // Lists the database's resources again (after an undo or redo).
    void Refresh();

private:
    void Fill(int typeFilter);
    void RememberGroups();

    GameDatabase& database_;
    DatabaseCommands& commands_;
    ListPicker picker_;
    // Each group's open or closed state, kept from one showing to the next.
    std::map<std::string, bool> groupsOpen_;
    ListPicker usedBy_;
    int typeFilter_ = 0;
};

}  // namespace tarn
