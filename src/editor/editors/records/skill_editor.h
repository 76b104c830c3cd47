#pragma once

#include "editor/editors/records/picture_record_editor.h"

namespace tarn {

// Edits a skill: name, picture, its two scripts, the Targetable flag and the
// user values.
class SkillEditor : public PictureRecordEditor {
public:
    using PictureRecordEditor::PictureRecordEditor;

protected:
    FormShape Shape() const override;
    bool BuildRows(FormRows& rows) override;
    PictureSheetField Sheet() const override { return &OptionsResource::SkillImage; }
    std::string MissingSheetMessage() const override;
};

}  // namespace tarn
