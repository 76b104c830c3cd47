/*
 * Lists the compiled functions of the scripts resource in a ListPicker and returns the name it
 * yields; Show builds and fills the form, and Pick adds the wait.
 */
#include "editor/pickers/script_picker.h"

#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "gui/controls/list_box.h"

namespace tarn {

bool ScriptPicker::Show(const std::string& title) {
    if (picker_.IsShown()) return true;
    const auto* scripts =
        dynamic_cast<const ScriptsResource*>(database_.Find(GameDatabase::kScriptsName));
    // The cast gives null both when no resource has that name and when it is of another type.
    if (scripts == nullptr) return false;
    ListPickerLayout layout;
    layout.Centred = false;
    layout.NextToAsker = true;
    layout.X = 10;
    layout.Y = 30;
    layout.Height = 300;
    layout.ListHeight = 230;
    if (!picker_.Open(layout, title)) return false;
    ListBox* list = picker_.List();
    // The non-zero tag makes the picker treat each row as a name that can be clicked.
    for (const ScriptFunctionEntry& entry : scripts->Compiled.Functions())
        list->AddItem(nullptr, entry.Name.c_str(), 1);
    list->UpdateScrollRange();
    return true;
}

std::optional<std::string> ScriptPicker::Pick(const std::string& title) {
    if (!Show(title)) return std::nullopt;
    return picker_.Wait();
}

}  // namespace tarn
