/*
 * Lays out six number fields as a block of two columns and three rows, using a narrower grid that
 * is put back afterwards.
 */
#include "editor/editors/records/user_value_fields.h"

#include "editor/framework/forms/form_rows.h"
#include "gui/controls/label.h"
#include "gui/core/display.h"

namespace tarn {

void AddUserValueFields(FormRows& rows, const OptionsResource::UserLabels& captions,
                        std::array<std::int32_t, 6>& values) {
    const RowGrid whole = rows.Grid();
    const int left = rows.NextX();
    const int top = rows.NextY();
    // Two columns share the width of a row.
    RowGrid column = whole;
    column.LabelWidth = 90;
    column.FieldWidth = 100;
    rows.SetGrid(column);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Value 3 gives row 1 and column 1, so it stands at left + 200 and one pitch below top.
        const int row = static_cast<int>(i / 2);
        const int x = left + static_cast<int>(i % 2) * (column.LabelWidth + column.FieldWidth + 10);
        rows.MoveTo(x, top + row * column.Pitch);
        // Leaving the loop rather than the function still restores the caller's grid below.
        if (rows.Number(captions[i] + ":", values[i]) == nullptr) break;
        if (Label* label = rows.LastLabel()) label->SetTextColour(ConvertColour(0x00FFFFFF));
    }
    rows.SetGrid(whole);
    rows.MoveTo(left, top + 3 * column.Pitch);
}

}  // namespace tarn
