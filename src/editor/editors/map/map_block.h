#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/editors/map/map_commands.h"

namespace tarn {

class MapResource;

// A rectangle of cells: its first column and row and its last ones, both
// inclusive, in any order until Normalised.
struct CellRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static CellRect Between(int column1, int row1, int column2, int row2);
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
    bool Contains(int column, int row) const {
        return column >= Left && column <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Cells copied out of a map with every layer, row by row: what Ctrl+C keeps
// and Ctrl+V places.
struct MapBlock {
    int Width = 0;
    int Height = 0;
    std::vector<CellContent> Cells;

    static MapBlock CopyOf(const MapResource& map, const CellRect& rect);
    const CellContent& At(int column, int row) const {
        return Cells[static_cast<std::size_t>(row * Width + column)];
    }
    bool Empty() const { return Cells.empty(); }

    // The block as the desktop clipboard carries it: a JSON object with
    // "Width", "Height" and "Cells", each cell with the fields a database
    // dump gives a map cell.
    std::string ToClipboardText() const;
    // The block in clipboard text; none for any other text.
    static std::optional<MapBlock> FromClipboardText(const std::string& text);
};

}  // namespace tarn
