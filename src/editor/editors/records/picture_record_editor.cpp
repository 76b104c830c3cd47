#include "editor/editors/records/picture_record_editor.h"

#include "database/designer_dialogue.h"
#include "editor/framework/editor_context.h"

namespace tarn {

RowGrid PictureRecordEditor::Grid() {
    RowGrid grid;
    grid.LabelWidth = 120;
    grid.FieldWidth = 155;
    grid.ButtonWidth = 55;
    return grid;
}

bool PictureRecordEditor::CanOpen() {
    if (FindPictureSheet(Context(), Sheet()) != nullptr) return true;
    // The editor is not open yet: after the message nothing is touched.
    Context().Dialogue().ShowMessage(MissingSheetMessage());
    return false;
}

}  // namespace tarn
