/*
 * Builds small editors for the tests to drive: a record form with bound rows, a counter with undo
 * steps, and a form that asks for a resource. Opening one of the last two creates its form first,
 * then its controls, and gives false if one cannot be made. Handlers that outlast a control or an
 * editor work on references to outside strings, so results stay readable afterwards.
 */
#include "stand_in_editors.h"

#include "database/records/skill_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/form.h"
#include "gui/controls/text_area.h"

namespace tarn::test {

// The cast is unchecked, so this editor may be registered for skill resources only.
SkillResource& SkillRecordStandIn::Skill() const {
    return static_cast<SkillResource&>(*EditedResource);
}

RecordEditor::FormShape SkillRecordStandIn::Shape() const {
    FormShape shape;
    shape.Width = 420;
    shape.Height = 400;
    shape.Caption = "Skill " + EditedResource->ResourceName();
    return shape;
}

bool SkillRecordStandIn::BuildRows(FormRows& rows) {
    SkillResource& skill = Skill();
    rows.Text("Name", 30, skill.Name);
    rows.Number("Picture", skill.Picture, 0, 999);
    rows.Flag("Targetable", skill.Flags, SkillResource::kTargetable);
    rows.Slider("Power", skill.UserData[0], 0, 100, 10);
    rows.Text("Look Script", 255, skill.LookScript, FieldPicker::ScriptFunction(kScriptTitle));
    image_ =
        rows.AddPickerRow("Image", 255, FieldPicker::Resource(kImageTitle, ResourceType::Image));
    TextArea* notes = CreateTextArea(&rows.TheForm(), rows.NextX(), rows.NextY(), 380, 120, true);
    if (notes == nullptr) return false;
    notes_ = notes;
    ControlRef<TextArea> ref(notes);
    std::string& text = notesText_;
    // The first function loads, the second stores. Both hold a ControlRef instead of the bare
    // pointer: once the area is gone, Get gives null and the text is left as it was.
    rows.Bind({[&text, ref] {
                   if (TextArea* area = ref.Get()) area->SetText(text.c_str());
               },
               [&text, ref] {
                   if (const TextArea* area = ref.Get()) text = area->Text;
               }});
    return true;
}

bool CountingStandIn::Open() {
    Form* form = CreateCentredForm(300, 120, "Counting " + EditedResource->ResourceName());
    if (form == nullptr) return false;
    SetForm(form);
    return CreateCaptionedButton(form, 10, 40, 80, 24, "Step",
                                 [this](Control*) {
                                     Step(1);
                                     history_.CloseStep();
                                 }) &&
           CreateCaptionedButton(form, 100, 40, 80, 24, "Drag", [this](Control*) {
               // One stroke: three changes, one step.
               for (int i = 0; i < 3; ++i) Step(1);
               history_.CloseStep();
           });
}

// The count changes before the push, so the command records a change already made.
void CountingStandIn::Step(int amount) {
    count += amount;
    history_.Push(std::make_unique<AddCommand>(count, amount, true, Token));
}

bool NpcPickerStandIn::Open() {
    Form* form = CreateCentredForm(380, 120, "Npc " + EditedResource->ResourceName());
    if (form == nullptr) return false;
    SetForm(form);
    rows_ = std::make_unique<FormRows>(*form, Context());
    friend_ = rows_->AddPickerRow("Friend", 30,
                                  FieldPicker::Resource("Select an NPC", ResourceType::Npc));
    // Taken out of the member now, because the handler still has to write it after the editor, and
    // with it outcome_, may be gone.
    std::string& outcome = outcome_;
    return rows_->Complete() &&
           CreateCaptionedButton(form, 10, 80, 80, 24, "Pick", [this, &outcome](Control*) {
               // Made before the pick, which can close this editor; afterwards it is asked first,
               // before anything of the editor is touched.
               EditorWait guard(*this);
               std::optional<std::string> picked =
                   Context().PickResource("Select an NPC", ResourceType::Npc);
               if (!guard.StillValid()) {
                   outcome = "gone";
                   return;
               }
               outcome = picked.value_or("none");
           });
}

// Takes in only another AddCommand, and only if this one allows merging. The three changes of a
// Drag add up as 1 + 1 + 1 = 3 in one command.
bool AddCommand::MergeWith(UndoStep& next) {
    auto* add = dynamic_cast<AddCommand*>(&next);
    if (!merges_ || add == nullptr) return false;
    amount_ += add->amount_;
    return true;
}

}  // namespace tarn::test
