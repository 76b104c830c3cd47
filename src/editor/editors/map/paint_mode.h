#pragma once

#include <memory>

#include "database/records/cell_bytes.h"
#include "gui/core/input_event.h"

namespace tarn {

class MapEditor;
class MapResource;
class Surface;
struct CellContent;

// What a press in the view paints: Value is a tile number, an attribute kind
// or a sector number, as the mode reads it; Data is the attribute data that
// was accepted for the attribute kind DataKind (0: none accepted).
struct MapBrush {
    int Value = 0;
    CellBytes Data;
    int DataKind = 0;
    // A stamp of tiles taken from the palette: Columns by Rows tiles of the
    // tile image with tile Value at its top-left; 1 by 1 is one tile.
    int Columns = 1;
    int Rows = 1;

    bool IsStamp() const { return Columns > 1 || Rows > 1; }
    // The tile the stamp puts at (column, row) of itself, repeating beyond it.
    int StampTile(int column, int row) const;
};

// One of the map editor's modes: how it paints a cell ("set" with the left
// button, "clear" with the right), what its palette and brush preview show
// and what presses on the palette and Shift-presses on a cell do.
class PaintMode {
public:
    static constexpr int kPaletteColumns = 3;
    static constexpr int kPaletteRows = 5;

    virtual ~PaintMode() = default;

    // (x, y) is the position inside the cell.
    virtual void Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int x,
                     int y) const = 0;
    virtual void Clear(CellContent& cell, int x, int y) const = 0;

    // The palette scroll bar's largest value; tiles is the tile image or none.
    virtual int PaletteMaximum(const MapResource& map, const Surface* tiles) const;
    // The palette from its first shown row.
    virtual void DrawPalette(Surface& palette, int firstRow, const MapResource& map,
                             Surface* tiles) const;
    virtual void DrawPreview(Surface& preview, const MapBrush& brush, const MapResource& map,
                             Surface* tiles) const;
    // A press on the palette square that stands for index (button 0 left, 1
    // right; Shift as held at the press).
    virtual void PalettePress(MapEditor& editor, const MouseEvent& press, int index) const;
    // A press with Shift held on cell (column, row).
    virtual void EditCell(MapEditor& editor, int column, int row) const;
    // Whether bucket fill sees two cells as one region in this layer; false
    // for a layer the bucket does not fill.
    virtual bool SameValue(const CellContent& a, const CellContent& b) const;
    // Makes the brush the cell's value in this layer.
    virtual void Pick(MapEditor& editor, const CellContent& cell) const;
    // Whether the brush can be a stamp of several tiles.
    virtual bool TakesStamps() const { return false; }
};

// The mode of a layer (MapLayer numbering).
std::unique_ptr<PaintMode> MakePaintMode(int layer);

}  // namespace tarn
