/*
 * Paints, clears, compares and picks tile numbers in one layer of a map cell. All of these go
 * through Layer, which maps the layer fixed at construction to a field of the cell, so they cannot
 * disagree about which field is meant. Palette position n stands for tile n + 1.
 */
#include "editor/editors/map/tile_mode.h"

#include <algorithm>

#include "database/records/map_resource.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_editor.h"
#include "editor/editors/map/map_geometry.h"
#include "gui/core/surface.h"

namespace tarn {

std::uint16_t& TileMode::Layer(CellContent& cell) const {
    switch (layer_) {
        case kLayerBg:
            return cell.BgTile;
        case kLayerFg:
            return cell.FgTile;
        case kLayerCeiling:
            return cell.CeilingTile;
        default:
            return cell.GroundTile;
    }
}

std::uint16_t TileMode::Layer(const CellContent& cell) const {
    // The cast only lets the switch be shared: the reference is read and copied out at once, so
    // the const cell is not written.
    return Layer(const_cast<CellContent&>(cell));
}

bool TileMode::SameValue(const CellContent& a, const CellContent& b) const {
    return Layer(a) == Layer(b);
}

void TileMode::Pick(MapEditor& editor, const CellContent& cell) const {
    editor.SetBrushValue(Layer(cell));
}

void TileMode::Set(CellContent& cell, const MapResource&, const MapBrush& brush, int, int) const {
    Layer(cell) = static_cast<std::uint16_t>(brush.Value);
}

void TileMode::Clear(CellContent& cell, int, int) const {
    Layer(cell) = 0;
}

int TileMode::PaletteMaximum(const MapResource&, const Surface* tiles) const {
    if (tiles == nullptr) return 0;
    // Whole tile rows only: an image of kPaletteRows + 5 rows scrolls down to 5, a shorter one
    // stays at 0.
    return std::max(0, tiles->Height / kCellPixels - kPaletteRows);
}

void TileMode::DrawPalette(Surface& palette, int firstRow, const MapResource&,
                           Surface* tiles) const {
    if (tiles == nullptr) return;
    palette.Blit(tiles, 0, 0, 0, firstRow * kCellPixels, kPaletteColumns * kCellPixels,
                 kPaletteRows * kCellPixels);
}

void TileMode::DrawPreview(Surface& preview, const MapBrush& brush, const MapResource&,
                           Surface* tiles) const {
    DrawTile(preview, tiles, brush.Value, 0, 0, false);
}

void TileMode::PalettePress(MapEditor& editor, const MouseEvent& press, int index) const {
    const int button = press.Button;
    // The first palette tile is number 1, as 0 is what Clear writes.
    if (button == 0) editor.SetBrushValue(index + 1);
}

}  // namespace tarn
