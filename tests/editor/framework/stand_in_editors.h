// Small editors the framework tests open through the editor table: a record
// editor of a skill with one row of every kind, and an editor whose changes
// go through an undo history.
#pragma once

#include <memory>
#include <string>

#include "editor/framework/forms/record_editor.h"
#include "editor/framework/resource_editor.h"
#include "gui/controls/undo_history.h"

namespace tarn {
class EditField;
class SkillResource;
class TextArea;
}  // namespace tarn

namespace tarn::test {

// A skill's name, picture number, targetable flag, first user value on a
// slider, look script (with the script picker) and a picture image (with the
// resource browser), and a notes text area bound to a string of the test.
class SkillRecordStandIn : public RecordEditor {
public:
    SkillRecordStandIn(EditorContext& context, std::string& notes)
        : RecordEditor(context), notesText_(notes) {}
    static constexpr const char* kImageTitle = "Select an Image";
    static constexpr const char* kScriptTitle = "Select a script";

    SkillResource& Skill() const;
    TextArea* NotesArea() const { return notes_.Get(); }
    // The image picked for the row without a binding.
    EditField* ImageField() const { return image_.Get(); }

protected:
    FormShape Shape() const override;
    bool BuildRows(FormRows& rows) override;

private:
    std::string& notesText_;
    ControlRef<TextArea> notes_;
    ControlRef<EditField> image_;
};

// Adds one to a counter of the editor per click on its "Step" button, as one
// command each; a "Drag" button adds three merged into one step.
class CountingStandIn : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    bool Open() override;
    UndoHistory* History() override { return &history_; }
    void HistoryChanged() override { ++redraws; }

    void Step(int amount);
    int count = 0;
    int redraws = 0;
    // Held by the editor and by every command of its history: expires when
    // both are gone.
    std::shared_ptr<const int> Token = std::make_shared<const int>(0);

private:
    UndoHistory history_;
};

// An NPC editor with a "Friend" row whose "Select" picks an NPC, and a "Pick"
// button that picks one itself behind an EditorWait and writes what came of
// it into a string of the test: the name, "none", or "gone" when the editor
// or its NPC went away during the pick.
class NpcPickerStandIn : public ResourceEditor {
public:
    NpcPickerStandIn(EditorContext& context, std::string& outcome)
        : ResourceEditor(context), outcome_(outcome) {}
    bool Open() override;
    EditField* FriendField() const { return friend_.Get(); }

private:
    std::string& outcome_;
    std::unique_ptr<FormRows> rows_;
    ControlRef<EditField> friend_;
};

// A command that adds an amount to a counter; consecutive ones merge.
class AddCommand : public UndoStep {
public:
    AddCommand(int& counter, int amount, bool merges = true,
               std::shared_ptr<const int> token = nullptr)
        : counter_(counter), amount_(amount), merges_(merges), token_(std::move(token)) {}
    void Undo() override { counter_ -= amount_; }
    void Redo() override { counter_ += amount_; }
    bool MergeWith(UndoStep& next) override;
    int Amount() const { return amount_; }

private:
    int& counter_;
    int amount_;
    bool merges_;
    std::shared_ptr<const int> token_;
};

}  // namespace tarn::test
