/*
 * Builds the form of a character class, ties its controls to the record and runs the list of
 * starting skills. BuildRows lays the form out from top to bottom and binds a load and a store
 * step for the two parts it places by hand, the description and the skills. LoadSkills turns the
 * record's skills into list items, the buttons change those items, and StoreSkills turns them back
 * into the record's list. The editor may go away while a dialog waits, so AddSkill and EditSkill
 * ask their guard before they touch it again.
 */
#include "editor/editors/records/class_editor.h"

#include <cstdint>

#include "database/designer_dialogue.h"
#include "database/records/class_resource.h"
#include "database/records/resource_name.h"
#include "editor/editors/records/flags_row.h"
#include "editor/editors/records/sprite_row.h"
#include "editor/editors/records/starting_skill_dialog.h"
#include "editor/editors/records/user_value_fields.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/text_area.h"

namespace tarn {

namespace {

constexpr int kDescriptionWidth = 300;
constexpr int kDescriptionHeight = 80;
constexpr int kSkillListWidth = 200;
constexpr int kSkillListHeight = 84;

// Takes the low 32 bits of the tag and reads them as signed again, which undoes TagOf.
std::int32_t LevelOf(const ListItem& item) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(item.Tag));
}

// Goes through the unsigned type so that a negative level is not sign-extended in a wider tag: -1
// is kept as 4294967295, and LevelOf gives -1 again.
uintptr_t TagOf(std::int32_t level) {
    return static_cast<uintptr_t>(static_cast<std::uint32_t>(level));
}

std::string Duplicate(const std::string& skill) {
    return "The skill \"" + skill + "\" already exists in this list!  To edit it, double click it.";
}

}  // namespace

// The cast is unchecked, so this editor must be opened on a class resource.
ClassResource& ClassEditor::Record() const {
    return static_cast<ClassResource&>(*EditedResource);
}

RecordEditor::FormShape ClassEditor::Shape() const {
    FormShape shape;
    shape.Width = 415;
    shape.Height = 575;
    shape.Caption = EditorCaption("Class", EditedResource->ResourceName());
    shape.Grid.LabelWidth = 95;
    shape.Grid.FieldWidth = 180;
    shape.Grid.ButtonWidth = 55;
    return shape;
}

bool ClassEditor::CanOpen() {
    // The user values' captions come from the options.
    return FindGameOptions(Context().Database()) != nullptr;
}

// Returns false as soon as a control it needs at once is missing; the plain rows are judged
// together at the end.
bool ClassEditor::BuildRows(FormRows& rows) {
    ClassResource& record = Record();
    Form& form = rows.TheForm();
    const RowGrid& grid = rows.Grid();
    EditField* name = rows.Text("Name:", 255, record.Name);

    // The description: a text area over several rows.
    const int descriptionY = rows.NextY();
    Label* descriptionLabel =
        CreateLabel(&form, rows.NextX(), descriptionY, grid.LabelWidth, grid.RowHeight);
    TextArea* description =
        descriptionLabel ? CreateTextArea(&form, rows.NextX() + grid.LabelWidth, descriptionY,
                                          kDescriptionWidth, kDescriptionHeight, true)
                         : nullptr;
    // A missing label also leaves the area null, so this one test covers both.
    if (description == nullptr) return false;
    descriptionLabel->SetText("Description:");
    description->Limit = static_cast<int>(ClassResource::kMaxDescriptionLength);
    ControlRef<TextArea> descriptionRef(description);
    // The first function fills the control and the second writes the record. Both go through a
    // ControlRef, so a text area that is gone is skipped and the record keeps its text.
    rows.Bind({[descriptionRef, &record] {
                   if (TextArea* area = descriptionRef.Get()) area->SetText(record.Description);
               },
               [descriptionRef, &record] {
                   if (const TextArea* area = descriptionRef.Get()) record.Description = area->Text;
               }});
    // The area was created on the form directly, which did not move the rows' position; without
    // this the next row would lie over it.
    rows.Skip(3);

    if (AddSpriteRow(rows, *this, "Male Sprite:", record.MaleSprite,
                     "Select a Male Sprite Image") == nullptr ||
        AddSpriteRow(rows, *this, "Female Sprite:", record.FemaleSprite,
                     "Select a Female Sprite Image") == nullptr)
        return false;
    rows.Slider("Life Points:", record.LifePoints, 0, 255, 16);
    rows.Slider("Hit Points:", record.HitPoints, 0, 255, 16);
    rows.Slider("Energy Points:", record.EnergyPoints, 0, 255, 16);
    rows.Slider("Magic Points:", record.MagicPoints, 0, 255, 16);

    // The starting skills, with their buttons in a column to the right.
    const int skillsX = rows.NextX();
    const int skillsY = rows.NextY();
    Label* skillsLabel = CreateLabel(&form, skillsX, skillsY, grid.LabelWidth, grid.RowHeight);
    ListBox* list = skillsLabel ? CreateListBox(&form, skillsX + grid.LabelWidth, skillsY,
                                                kSkillListWidth, kSkillListHeight)
                                : nullptr;
    if (list == nullptr) return false;
    skillsLabel->SetText("Skills:");
    skills_ = list;
    // The buttons start 5 pixels right of the list: 95 + 200 + 5 = 300 from the row's left edge.
    const int buttonX = skillsX + grid.LabelWidth + kSkillListWidth + 5;
    const struct {
        const char* Caption;
        void (ClassEditor::*Action)();
    } buttons[] = {{"Add", &ClassEditor::AddSkill},
                   {"Remove", &ClassEditor::RemoveSkill},
                   {"Edit", &ClassEditor::EditSkill}};
    for (int i = 0; i < 3; ++i) {
        // Copied out of the table, because the click handler runs after the table is gone.
        auto action = buttons[i].Action;
        if (CreateCaptionedButton(&form, buttonX, skillsY + i * grid.Pitch, 70, grid.RowHeight,
                                  buttons[i].Caption,
                                  [this, action](Control*) { (this->*action)(); }) == nullptr)
            return false;
    }
    list->DoubleClickHandler = [this](Control*) { EditSkill(); };
    rows.Bind({[this] { LoadSkills(); }, [this] { StoreSkills(); }});
    // The next row starts 90 pixels below the top of the list: its height of 84 and a gap of 6.
    rows.MoveTo(skillsX, skillsY + kSkillListHeight + 6);

    if (!AddFlagsRow(rows, record.Flags, {{"Selectable", ClassResource::kSelectable}}))
        return false;
    // Relies on the options that CanOpen requires.
    AddUserValueFields(rows, FindGameOptions(Context().Database())->ClassUserLabels,
                       record.UserData);
    // The slider rows were not tested where they were made, so Complete answers for them here.
    if (!rows.Complete() || name == nullptr) return false;
    SetFocus(name);
    return true;
}

void ClassEditor::LoadSkills() {
    ListBox* list = skills_.Get();
    if (list == nullptr) return;
    // Filled at once: adding items one by one recounts the rows each time.
    for (const StartingSkill& skill : Record().StartingSkills) {
        auto item = std::make_unique<ListItem>();
        item->Text = skill.Skill;
        item->Tag = TagOf(skill.Level);
        // AddItem is bypassed here, so the owner has to be set by hand.
        item->Owner = list;
        list->Items.push_back(std::move(item));
    }
    list->UpdateScrollRange();
}

// Rebuilds the record's skills in list order. If the list is gone it returns before the clear, so
// the record keeps what it had.
void ClassEditor::StoreSkills() {
    const ListBox* list = skills_.Get();
    if (list == nullptr) return;
    std::vector<StartingSkill>& skills = Record().StartingSkills;
    // Emptied first, so that storing again replaces the skills instead of appending them twice.
    skills.clear();
    for (const auto& item : list->Items)
        skills.push_back({item->Text, Resource::kNoIndex, LevelOf(*item)});
}

// Compares items by address to leave out except; null leaves out none. This lets an edit change
// "fire" to "Fire" without the item colliding with itself. The callers show the message.
bool ClassEditor::IsListed(const std::string& skill, const ListItem* except) {
    const ListBox* list = skills_.Get();
    if (list == nullptr) return false;
    for (const auto& item : list->Items) {
        if (item.get() != except && EqualsIgnoringCase(item->Text, skill)) return true;
    }
    return false;
}

void ClassEditor::AddSkill() {
    ListBox* list = skills_.Get();
    if (list == nullptr) return;
    // With 65535 items listed, one more would make 65536, which does not fit the 16-bit count.
    if (list->Items.size() >= kMostStartingSkills) {
        EditorWait guard(*this);
        Context().Dialogue().ShowMessage("A class can have at most 65535 starting skills!");
        return;
    }
    EditorWait guard(*this);
    StartingSkillDialog dialog(Context());
    const std::optional<StartingSkillChoice> choice = dialog.Run("Adding Starting Skill", {});
    // The guard comes first: if the editor is gone, none of its members may be used. An empty
    // choice leaves the list as it was.
    if (!guard.StillValid() || !choice) return;
    if (IsListed(choice->Skill, nullptr)) {
        EditorWait messageGuard(*this);
        Context().Dialogue().ShowMessage(Duplicate(choice->Skill));
        return;
    }
    // Fetched again, because the pointer from before the dialog may no longer be good.
    if (ListBox* shown = skills_.Get()) {
        shown->AddItem(nullptr, choice->Skill.c_str(), TagOf(choice->Level));
        shown->Invalidate();
    }
}

// Serves both the Edit button and a double click, and does nothing without a selected item.
void ClassEditor::EditSkill() {
    ListBox* list = skills_.Get();
    ListItem* item = list ? list->SelectedItem : nullptr;
    if (item == nullptr) return;
    EditorWait guard(*this);
    // The item can be removed while the dialog waits. The test only compares addresses and never
    // reads through the old pointer, so it also works once the item has been freed.
    guard.AlsoRequire([this, item] {
        // The item is still one of the list's.
        const ListBox* shown = skills_.Get();
        if (shown == nullptr) return false;
        for (const auto& held : shown->Items)
            if (held.get() == item) return true;
        return false;
    });
    StartingSkillDialog dialog(Context());
    const std::optional<StartingSkillChoice> choice =
        dialog.Run("Editing Starting Skill", {item->Text, LevelOf(*item)});
    if (!guard.StillValid() || !choice) return;
    // The edited item is left out, so keeping its name and changing just the level is accepted.
    if (IsListed(choice->Skill, item)) {
        EditorWait messageGuard(*this);
        Context().Dialogue().ShowMessage(Duplicate(choice->Skill));
        return;
    }
    // Changed in place, so the skill keeps its position in the list and in the stored order.
    item->SetText(choice->Skill.c_str());
    item->Tag = TagOf(choice->Level);
}

// Takes the selected item out of the list only; the record follows when StoreSkills runs.
void ClassEditor::RemoveSkill() {
    if (ListBox* list = skills_.Get()) {
        if (list->SelectedItem != nullptr) {
            list->RemoveSelected();
            list->Invalidate();
        }
    }
}

}  // namespace tarn
