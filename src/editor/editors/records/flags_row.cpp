/*
 * Lays out a record's flag boxes on one line by giving the rows a narrower grid for a while and
 * placing each box by hand.
 */
#include "editor/editors/records/flags_row.h"

#include "editor/framework/forms/form_rows.h"
#include "gui/controls/label.h"

namespace tarn {

namespace {

constexpr int kBoxWidth = 120;
constexpr int kBoxGap = 10;

}  // namespace

bool AddFlagsRow(FormRows& rows, std::uint8_t& flags, std::initializer_list<FlagBox> boxes) {
    const RowGrid whole = rows.Grid();
    const int x = rows.NextX();
    const int y = rows.NextY();
    Label* label = CreateLabel(&rows.Parent(), x, y, whole.LabelWidth, whole.RowHeight);
    if (label == nullptr) return false;
    label->SetText("Flags:");
    // A box takes the whole width the grid gives a check row.
    RowGrid box = whole;
    box.LabelWidth = kBoxWidth;
    box.FieldWidth = 0;
    rows.SetGrid(box);
    int boxX = x + whole.LabelWidth;
    bool made = true;
    for (const FlagBox& flag : boxes) {
        rows.MoveTo(boxX, y);
        // After one failure no further box is made, but the loop still ends normally.
        made = made && rows.Flag(flag.Caption, flags, flag.Bit) != nullptr;
        // Boxes start 130 pixels apart: 120 wide and a gap of 10.
        boxX += kBoxWidth + kBoxGap;
    }
    // Restored on failure too, so the caller's grid is intact.
    rows.SetGrid(whole);
    rows.MoveTo(x, y + whole.Pitch);
    return made;
}

}  // namespace tarn
