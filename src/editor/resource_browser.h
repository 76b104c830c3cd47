#pragma once

#include <optional>
#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class Button;
class Control;
class DatabaseCommands;
class EditField;
class Form;
class GameDatabase;
class ListBox;

// The one form through which the designer picks a resource by name: every
// resource grouped by type, or those of one type; it also renames and deletes.
class ResourceBrowser {
public:
    ResourceBrowser(GameDatabase& database, DatabaseCommands& commands);
    ResourceBrowser(const ResourceBrowser&) = delete;
    ResourceBrowser& operator=(const ResourceBrowser&) = delete;
    ~ResourceBrowser();

    // Shows the browser (nothing when it is shown already). typeFilter 0
    // lists every resource grouped, else only resources of that type id.
    bool Show(const std::string& title, int typeFilter);
    // Shows the browser and runs frames until it closes; the name chosen by
    // Select, or none after Cancel or when it cannot be shown.
    std::optional<std::string> Pick(const std::string& title, int typeFilter);

    bool IsShown() const { return form_.Alive(); }
    const std::optional<std::string>& PickedName() const { return picked_; }
    Form* BrowserForm() const { return form_.Get(); }
    ListBox* List() const { return list_.Get(); }
    EditField* NameField() const { return name_.Get(); }

    void Select();
    void Cancel();
    void Rename();
    void Delete();

private:
    static void ListClicked(Control* list);
    static void ListDoubleClicked(Control* list);
    static void SelectClicked(Control*);
    static void CancelClicked(Control*);
    static void RenameClicked(Control*);
    static void DeleteClicked(Control*);

    void Fill(int typeFilter);
    void Close();

    GameDatabase& database_;
    DatabaseCommands& commands_;
    ControlRef<Form> form_;
    ControlRef<EditField> name_;
    ControlRef<ListBox> list_;
    std::optional<std::string> picked_;
};

// The one form that picks a script function of "GAME_SCRIPTS" by name.
class ScriptPicker {
public:
    explicit ScriptPicker(GameDatabase& database);
    ScriptPicker(const ScriptPicker&) = delete;
    ScriptPicker& operator=(const ScriptPicker&) = delete;
    ~ScriptPicker();

    // False when there is no "GAME_SCRIPTS" or the form cannot be made.
    bool Show(const std::string& title);
    std::optional<std::string> Pick(const std::string& title);

    bool IsShown() const { return form_.Alive(); }
    const std::optional<std::string>& PickedScript() const { return picked_; }
    Form* PickerForm() const { return form_.Get(); }
    ListBox* List() const { return list_.Get(); }
    EditField* NameField() const { return name_.Get(); }

    void Select();
    void Cancel();

private:
    static void ListClicked(Control* list);
    static void ListDoubleClicked(Control* list);
    static void SelectClicked(Control*);
    static void CancelClicked(Control*);
    void Close();

    GameDatabase& database_;
    ControlRef<Form> form_;
    ControlRef<EditField> name_;
    ControlRef<ListBox> list_;
    std::optional<std::string> picked_;
};

}  // namespace tarn
