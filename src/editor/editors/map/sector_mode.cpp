/*
 * Paints sector numbers into map cells and turns palette clicks into brush changes, sector edits
 * and deletions. The brush holds a plain number that need not name a sector of the map, so
 * painting and previewing check it against the map's sector count each time, while picking from a
 * cell copies the number as it stands. Changes to the sectors themselves are handed to MapEditor
 * by number; nothing is kept here between calls.
 */
#include "editor/editors/map/sector_mode.h"

#include <algorithm>

#include "database/records/map_resource.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_editor.h"
#include "editor/editors/map/map_geometry.h"
#include "editor/editors/map/map_view.h"
#include "gui/core/app_frame.h"
#include "platform/window/window_message.h"

namespace tarn {

void SectorMode::Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int,
                     int) const {
    // With 4 sectors the brush may be 0 to 3; a value of 4 leaves the cell as it was.
    if (brush.Value < 0 || brush.Value >= map.SectorCount()) return;
    cell.Sector = static_cast<std::uint8_t>(brush.Value);
}

void SectorMode::Clear(CellContent& cell, int, int) const {
    cell.Sector = 0;
}

int SectorMode::PaletteMaximum(const MapResource& map, const Surface*) const {
    // Held at 0, so that a list shorter than the palette gives no negative first row.
    return std::max(0, (map.SectorCount() + 2) / kPaletteColumns - kPaletteRows);
}

void SectorMode::DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                             Surface*) const {
    for (int k = 0; k < kPaletteColumns * kPaletteRows; ++k) {
        const int sector = firstRow * kPaletteColumns + k;
        // Sectors run left to right, then down, so the first number past the end stops the whole
        // drawing.
        if (sector >= map.SectorCount()) break;
        DrawSectorMarker(palette, sector, (k % kPaletteColumns) * kCellPixels,
                         (k / kPaletteColumns) * kCellPixels);
    }
}

void SectorMode::DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                             Surface*) const {
    if (brush.Value >= 0 && brush.Value < map.SectorCount())
        DrawSectorMarker(preview, brush.Value, 0, 0);
}

void SectorMode::PalettePress(MapEditor& editor, const MouseEvent& press, int index) const {
    const int button = press.Button;
    const MapResource* map = editor.Map();
    if (map == nullptr || index >= map->SectorCount()) return;
    if (button == 0) {
        if (press.Shift) {
            editor.OpenSectorEditor(index);
        } else {
            editor.SetBrushValue(index);
        }
    } else if (button == 1) {
        editor.DeleteSector(index);
    }
}

void SectorMode::EditCell(MapEditor& editor, int column, int row) const {
    const MapResource* map = editor.Map();
    if (map == nullptr) return;
    const int sector = map->Cell(column, row).Sector;
    if (sector < map->SectorCount()) editor.OpenSectorEditor(sector);
}

bool SectorMode::SameValue(const CellContent& a, const CellContent& b) const {
    return a.Sector == b.Sector;
}

void SectorMode::Pick(MapEditor& editor, const CellContent& cell) const {
    editor.SetBrushValue(cell.Sector);
}

}  // namespace tarn
