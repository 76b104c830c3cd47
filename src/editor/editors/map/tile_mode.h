/*
 * Lets one class serve the four tile layers: the layer number given at construction decides which
 * cell field the painting methods read and write, and it does not change afterwards.
 */
#pragma once

#include "editor/editors/map/paint_mode.h"

namespace tarn {

// Painting one of the four tile layers: the palette is the tile image, the
// brush a tile number.
class TileMode : public PaintMode {
public:
    explicit TileMode(int layer) : layer_(layer) {}
    void Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int x,
             int y) const override;
    void Clear(CellContent& cell, int x, int y) const override;
    int PaletteMaximum(const MapResource& map, const Surface* tiles) const override;
    void DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                     Surface* tiles) const override;
    void DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                     Surface* tiles) const override;
    void PalettePress(MapEditor& editor, const MouseEvent& press, int index) const override;
    bool SameValue(const CellContent& a, const CellContent& b) const override;
    void Pick(MapEditor& editor, const CellContent& cell) const override;
    bool TakesStamps() const override { return true; }

private:
    // Gives a reference into the cell, so Set and Clear can assign through it; it lives no longer
    // than the cell.
    std::uint16_t& Layer(CellContent& cell) const;
    std::uint16_t Layer(const CellContent& cell) const;

    // A value that is none of kLayerBg, kLayerFg and kLayerCeiling selects the ground tile.
    int layer_;
};

}  // namespace tarn
