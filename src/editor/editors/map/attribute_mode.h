#pragma once

#include "editor/editors/map/paint_mode.h"

namespace tarn {

// Painting attributes: the palette shows the kinds 1 to 255, the brush is a
// kind with the data accepted for it.
class AttributeMode : public PaintMode {
public:
    static constexpr int kHighestKind = 255;
    // Rows enough for 255 kinds, less the five shown.
    static constexpr int kPaletteMaximum = 80;

    // Paints the brush's kind with a copy of its data: a kind that carries
    // data only with data accepted for that kind, a kind without data with
    // none; nothing for kind 0 or a brush beyond 255.
    void Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int x,
             int y) const override;
    // The kind becomes 0; the data stays.
    void Clear(CellContent& cell, int x, int y) const override;
    int PaletteMaximum(const MapResource& map, const Surface* tiles) const override;
    void DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                     Surface* tiles) const override;
    void DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                     Surface* tiles) const override;
    void PalettePress(MapEditor& editor, const MouseEvent& press, int index) const override;
    void EditCell(MapEditor& editor, int column, int row) const override;
    bool SameValue(const CellContent& a, const CellContent& b) const override;
    void Pick(MapEditor& editor, const CellContent& cell) const override;
};

}  // namespace tarn
