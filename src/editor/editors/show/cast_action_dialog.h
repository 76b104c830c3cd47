#pragma once

#include <cstdint>

#include "database/records/show_resource.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class ComboBox;
class EditField;
class Form;

// "Editing Cast Action": an action's time, length and type, the types those
// a member of its kind may use. It edits the caller's copy only when
// accepted. Only one is shown at a time.
class CastActionDialog {
public:
    CastActionDialog() = default;
    ~CastActionDialog();
    CastActionDialog(const CastActionDialog&) = delete;
    CastActionDialog& operator=(const CastActionDialog&) = delete;

    // Shows the modal form for action and waits; true after "Ok", with Time
    // at least 0 and ending by the last 32-bit time, Length at least 10 and
    // the chosen type. False, action unchanged, otherwise.
    bool Run(CastAction& action, std::uint8_t castKind);

    static constexpr const char* kCaption = "Editing Cast Action";

private:
    bool Build(const CastAction& action, std::uint8_t castKind);
    void Accept();
    void Close();

    CastAction action_;
    bool accepted_ = false;
    ControlRef<Form> form_;
    ControlRef<EditField> time_;
    ControlRef<EditField> length_;
    ControlRef<ComboBox> type_;
};

}  // namespace tarn
