#pragma once

#include "editor/editors/map/paint_mode.h"

namespace tarn {

// Painting sectors: the palette shows the map's sectors, the brush is a
// sector number. A brush that names no sector of the map paints nothing.
class SectorMode : public PaintMode {
public:
    void Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int x,
             int y) const override;
    void Clear(CellContent& cell, int x, int y) const override;
    int PaletteMaximum(const MapResource& map, const Surface* tiles) const override;
    void DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                     Surface* tiles) const override;
    void DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                     Surface* tiles) const override;
    // Left: the brush (Shift: the sector's form); right: delete the sector.
    void PalettePress(MapEditor& editor, const MouseEvent& press, int index) const override;
    // Opens the form of the cell's sector, when the map has it.
    void EditCell(MapEditor& editor, int column, int row) const override;
    bool SameValue(const CellContent& a, const CellContent& b) const override;
    void Pick(MapEditor& editor, const CellContent& cell) const override;
};

}  // namespace tarn
