#pragma once

#include "editor/editors/map/paint_mode.h"

namespace tarn {

// Painting one of the four tile layers: the palette is the tile image, the
// brush a tile number.
class TileMode : public PaintMode {
public:
    explicit TileMode(int layer) : layer_(layer) {}
    void Set(MapCell& cell, const MapResource& map, const MapBrush& brush, int x,
             int y) const override;
    void Clear(MapCell& cell, int x, int y) const override;
    int PaletteMaximum(const MapResource& map, const Surface* tiles) const override;
    void DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                     Surface* tiles) const override;
    void DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                     Surface* tiles) const override;
    void PalettePress(MapEditor& editor, const MouseEvent& press, int index) const override;
    bool SameValue(const MapCell& a, const MapCell& b) const override;
    void Pick(MapEditor& editor, const MapCell& cell) const override;
    bool TakesStamps() const override { return true; }

private:
    std::uint16_t& Layer(MapCell& cell) const;
    std::uint16_t Layer(const MapCell& cell) const;

    int layer_;
};

}  // namespace tarn
