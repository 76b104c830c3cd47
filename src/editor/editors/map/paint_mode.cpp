/*
 * Supplies the do-nothing behaviour a paint mode inherits, the tile arithmetic of stamps and the
 * choice of mode for a layer. A mode overrides just the palette, preview and press handling it
 * needs, while Set and Clear have no default.
 */
#include "editor/editors/map/paint_mode.h"

#include "editor/editors/map/attribute_mode.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_geometry.h"
#include "editor/editors/map/sector_mode.h"
#include "editor/editors/map/tile_mode.h"
#include "editor/editors/map/wall_mode.h"

namespace tarn {

int PaintMode::PaletteMaximum(const MapResource&, const Surface*) const {
    return 0;
}

void PaintMode::DrawPalette(Surface&, int, const MapResource&, Surface*) const {}

void PaintMode::DrawPreview(Surface&, const MapBrush&, const MapResource&, Surface*) const {}

void PaintMode::PalettePress(MapEditor&, const MouseEvent&, int) const {}

void PaintMode::EditCell(MapEditor&, int, int) const {}

// Even a cell compared with itself differs, so bucket fill finds no region.
bool PaintMode::SameValue(const CellContent&, const CellContent&) const {
    return false;
}

void PaintMode::Pick(MapEditor&, const CellContent&) const {}

int MapBrush::StampTile(int column, int row) const {
    // Adding Columns after the first remainder wraps negative positions too: -1 with three columns
    // gives 2.
    const int c = Columns > 0 ? ((column % Columns) + Columns) % Columns : 0;
    const int r = Rows > 0 ? ((row % Rows) + Rows) % Rows : 0;
    // With Value 4 and a 2 by 2 stamp, (3, 1) wraps to (1, 1) and gives 4 + 3 + 1 = 8.
    return Value + r * kTilesPerImageRow + c;
}

std::unique_ptr<PaintMode> MakePaintMode(int layer) {
    switch (layer) {
        case kLayerGround:
        case kLayerBg:
        case kLayerFg:
        case kLayerCeiling:
            return std::make_unique<TileMode>(layer);
        case kLayerAttributes:
            return std::make_unique<AttributeMode>();
        case kLayerSectors:
            return std::make_unique<SectorMode>();
        // Any layer number not listed above gets the wall mode.
        default:
            return std::make_unique<WallMode>();
    }
}

}  // namespace tarn
