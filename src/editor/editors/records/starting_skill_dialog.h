#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class EditorContext;
class Form;

// A starting skill as the class editor's list holds it.
struct StartingSkillChoice {
    std::string Skill;
    std::int32_t Level = 0;
};

// The modal form in which the designer names a starting skill and its level:
// "Skill:" with "Select" (a skill picker) and "Level:". "Ok" takes the name as
// typed and the level clamped to 0..100000; "Cancel" and any other end of the
// wait give none. The name is not looked up.
class StartingSkillDialog {
public:
    static constexpr std::int64_t kHighestLevel = 100000;

    explicit StartingSkillDialog(EditorContext& context) : context_(context) {}
    StartingSkillDialog(const StartingSkillDialog&) = delete;
    StartingSkillDialog& operator=(const StartingSkillDialog&) = delete;
    ~StartingSkillDialog();

    // Shows the dialog with caption and start, and waits for it to close.
    std::optional<StartingSkillChoice> Run(const std::string& caption,
                                           const StartingSkillChoice& start);
    // The dialog's form while it is shown (a dialog shown from elsewhere is
    // found as the modal form on top).
    Form* DialogForm() const { return form_.Get(); }

private:
    void Accept();
    void Close();

    EditorContext& context_;
    ControlRef<Form> form_;
    std::string skill_;
    std::int32_t level_ = 0;
    std::optional<StartingSkillChoice> result_;
};

}  // namespace tarn
