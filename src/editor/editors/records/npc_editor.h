#pragma once

#include "editor/framework/forms/record_editor.h"

namespace tarn {

// Edits a type of non-player character: name, sprite, points, its eight
// scripts and the user values. Its flags are not on the form and are kept.
class NpcEditor : public RecordEditor {
public:
    using RecordEditor::RecordEditor;

protected:
    FormShape Shape() const override;
    bool CanOpen() override;
    bool BuildRows(FormRows& rows) override;
};

}  // namespace tarn
