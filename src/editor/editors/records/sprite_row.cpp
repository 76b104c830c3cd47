/*
 * Adds a form row for choosing a sprite image, with a further button that previews whatever name
 * the field holds at the moment it is pressed.
 */
#include "editor/editors/records/sprite_row.h"

#include "editor/editors/records/sprite_preview.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "gui/controls/button.h"
#include "gui/controls/form.h"

namespace tarn {

EditField* AddSpriteRow(FormRows& rows, ResourceEditor& editor, const std::string& label,
                        std::string& field, const char* pickTitle) {
    const RowGrid& grid = rows.Grid();
    // Past the label, the field and the picker's button, with a gap of 5 after each of the last
    // two. Both positions are taken before Text adds the row, so they are this row's.
    const int x = rows.NextX() + grid.LabelWidth + grid.FieldWidth + 5 + grid.ButtonWidth + 5;
    const int y = rows.NextY();
    EditField* edit =
        rows.Text(label, 255, field, FieldPicker::Resource(pickTitle, ResourceType::Image));
    if (edit == nullptr) return nullptr;
    // The press comes later, so the handler asks the reference whether the field still exists.
    ControlRef<EditField> ref(edit);
    ResourceEditor* owner = &editor;
    // The button is on the editor's form, so the editor exists while it can be pressed.
    if (CreateCaptionedButton(&rows.TheForm(), x, y, grid.ButtonWidth, grid.RowHeight, "View",
                              [owner, ref](Control*) {
                                  if (const EditField* shown = ref.Get())
                                      PreviewSprite(*owner, std::string(shown->Text));
                              }) == nullptr)
        return nullptr;
    return edit;
}

}  // namespace tarn
