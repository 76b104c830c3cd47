#pragma once

#include <optional>
#include <string>

#include "editor/framework/name_choosers.h"
#include "editor/pickers/list_picker.h"

namespace tarn {

class GameDatabase;

// The one form that picks a script function of "GAME_SCRIPTS" by name.
class ScriptPicker : public ScriptChooser {
public:
    explicit ScriptPicker(GameDatabase& database) : database_(database) {}
    ScriptPicker(const ScriptPicker&) = delete;
    ScriptPicker& operator=(const ScriptPicker&) = delete;

    // False when there is no "GAME_SCRIPTS" or the form cannot be made.
    bool Show(const std::string& title);
    std::optional<std::string> Pick(const std::string& title) override;

    bool IsShown() const { return picker_.IsShown(); }
    const std::optional<std::string>& PickedScript() const { return picker_.Picked(); }
    Form* PickerForm() const { return picker_.PickerForm(); }
    ListBox* List() const { return picker_.List(); }
    EditField* NameField() const { return picker_.NameField(); }

    void Select() { picker_.Select(); }
    void Cancel() { picker_.Cancel(); }

private:
    GameDatabase& database_;
    ListPicker picker_;
};

}  // namespace tarn
