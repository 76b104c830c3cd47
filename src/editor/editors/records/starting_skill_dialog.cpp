/*
 * Asks for a skill name and a level in a modal form and gives them back from one blocking call.
 * The rows edit copies of the start values held in members; accepting stores the rows into those
 * members, makes the result from them and closes the form, which ends the wait. Closing without
 * accepting leaves the result empty.
 */
#include "editor/editors/records/starting_skill_dialog.h"

#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

constexpr int kWidth = 365;
constexpr int kHeight = 125;
constexpr int kLevelLimit = 10;

}  // namespace

StartingSkillDialog::~StartingSkillDialog() {
    Close();
}

std::optional<StartingSkillChoice> StartingSkillDialog::Run(const std::string& caption,
                                                            const StartingSkillChoice& start) {
    // An earlier run's choice must not come back when this one is cancelled.
    result_.reset();
    Form* form = CreateCentredForm(kWidth, kHeight, caption);
    if (form == nullptr) return std::nullopt;
    form_ = form;
    skill_ = start.Skill;
    level_ = start.Level;
    RowGrid grid;
    grid.LabelWidth = 60;
    grid.FieldWidth = 220;
    grid.ButtonWidth = 60;
    FormRows rows(*form, context_, grid);
    EditField* skill = rows.Text("Skill:", 255, skill_,
                                 FieldPicker::Resource("Select a Skill", ResourceType::Skill));
    rows.Number("Level:", level_, 0, kHighestLevel, kLevelLimit);
    // rows is captured by reference: it lives in this function's frame, which lasts until the wait
    // is over.
    const auto accept = [this, &rows] {
        rows.StoreAll();
        Accept();
    };
    const bool built = rows.Complete() && CreateOkCancelRow(*form, accept, [this] { Close(); });
    if (!built) {
        Close();
        return std::nullopt;
    }
    rows.LoadAll();
    form->SetModal(true);
    form->BringToFront();
    SetFocus(skill);

    WaitWhileShown(form_);
    Close();
    return result_;
}

void StartingSkillDialog::Accept() {
    result_ = StartingSkillChoice{skill_, level_};
    Close();
}

// May run repeatedly: after a button has closed the form, Run and the destructor call it again and
// find none.
void StartingSkillDialog::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

}  // namespace tarn
