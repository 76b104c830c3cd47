#pragma once

#include "editor/framework/forms/record_editor.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class ClassResource;
class ListBox;
class ListItem;

// Edits a player character class: name, description, sprites, points,
// starting skills, the Selectable flag and the user values. The starting
// skills live in the list (item text the skill, tag the level) until "Ok".
class ClassEditor : public RecordEditor {
public:
    using RecordEditor::RecordEditor;

    static constexpr std::size_t kMostStartingSkills = 65535;  // the stored count is 16 bits

    ListBox* SkillList() const { return skills_.Get(); }

protected:
    FormShape Shape() const override;
    bool CanOpen() override;
    bool BuildRows(FormRows& rows) override;

private:
    ClassResource& Record() const;
    void LoadSkills();
    void StoreSkills();
    void AddSkill();
    void EditSkill();
    void RemoveSkill();
    // Whether another item than except is named skill (ignoring case); says so when one is.
    bool IsListed(const std::string& skill, const ListItem* except);

    ControlRef<ListBox> skills_;
};

}  // namespace tarn
