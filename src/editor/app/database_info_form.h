#pragma once

#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class Form;
class GameDatabase;

// The "Database Info" form: the database's path, its free indexes and its
// resource count, taken when the form opens.
class DatabaseInfoForm {
public:
    DatabaseInfoForm() = default;
    DatabaseInfoForm(const DatabaseInfoForm&) = delete;
    DatabaseInfoForm& operator=(const DatabaseInfoForm&) = delete;
    ~DatabaseInfoForm();

    // Shows the form (nothing when it is shown already); false when it cannot be made.
    bool Show(const GameDatabase& database);
    void Close();
    bool IsShown() const { return form_.Alive(); }
    Form* InfoForm() const { return form_.Get(); }

private:
    static void CloseClicked(Control* button);

    ControlRef<Form> form_;
};

}  // namespace tarn
