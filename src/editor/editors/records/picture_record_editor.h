#pragma once

#include <string>

#include "editor/editors/records/picture_row.h"
#include "editor/framework/forms/record_editor.h"

namespace tarn {

// The common part of the object and skill editors: both number a picture in
// a sheet image that the options name, and open only while that image holds
// a picture.
class PictureRecordEditor : public RecordEditor {
public:
    using RecordEditor::RecordEditor;

protected:
    // The options field naming the sheet, and what to say without it.
    virtual PictureSheetField Sheet() const = 0;
    virtual std::string MissingSheetMessage() const = 0;
    bool CanOpen() override;
    // The rows' grid of both forms.
    static RowGrid Grid();
};

}  // namespace tarn
