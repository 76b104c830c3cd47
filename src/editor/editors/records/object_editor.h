#pragma once

#include "editor/editors/records/picture_record_editor.h"

namespace tarn {

// Edits a type of item: name, picture, its seven scripts, the Never Expires
// and Stackable flags and the user values.
class ObjectEditor : public PictureRecordEditor {
public:
    using PictureRecordEditor::PictureRecordEditor;

protected:
    FormShape Shape() const override;
    bool BuildRows(FormRows& rows) override;
    PictureSheetField Sheet() const override { return &OptionsResource::ObjectImage; }
    std::string MissingSheetMessage() const override;
};

}  // namespace tarn
