#pragma once

#include <cstdint>
#include <optional>

#include "database/records/map_resource.h"

namespace tarn {

// How the map editor and the location picker lay a map out on screen: cells
// of 50 by 50 pixels, nine by nine of them in a view.
inline constexpr int kCellPixels = 50;
inline constexpr int kViewCells = 9;
inline constexpr int kViewPixels = kViewCells * kCellPixels;
// The scroll bars' largest value: the view's top-left cell when it shows the
// last column or row.
inline constexpr int kViewScrollMax = MapResource::kColumns - kViewCells;
// The tile image holds three tiles per row.
inline constexpr int kTilesPerImageRow = 3;

// A cell of the map and the position inside it.
struct CellPoint {
    int Column = 0;
    int Row = 0;
    int InX = 0;
    int InY = 0;
};

// The cell under view pixel (x, y) when the view's top-left cell is
// (scrollX, scrollY); none outside the view.
std::optional<CellPoint> CellUnder(int x, int y, int scrollX, int scrollY);

// The sizes a cell can be drawn at in the map editor's view, largest first:
// the last one shows every cell of the map at once.
inline constexpr int kZoomCellPixels[] = {50, 25, 12, 9};
inline constexpr int kZoomLevels = 4;
// Whole cells a view of kViewPixels shows at a cell size, and the largest
// scroll value then.
inline constexpr int WholeCellsShown(int cellPixels) {
    return kViewPixels / cellPixels;
}
inline constexpr int ScrollMaximum(int cellPixels) {
    const int most = MapResource::kColumns - WholeCellsShown(cellPixels);
    return most > 0 ? most : 0;
}
// A length of the 50-pixel cell layout at another cell size.
inline constexpr int ScaledLength(int length, int cellPixels) {
    return length * cellPixels / kCellPixels;
}
// The cell under view pixel (x, y) with cells of cellPixels; the position
// inside the cell is given in the 50-pixel layout (wall handles keep their
// places at every size).
std::optional<CellPoint> CellUnder(int x, int y, int scrollX, int scrollY, int cellPixels);

// The top-left corner of tile number tile (1 and up) in the tile image.
struct TileOrigin {
    int X = 0;
    int Y = 0;
};
TileOrigin TileOriginOf(int tile);

// One wall as painted and drawn: its bit, the handle that sets it (bounds
// inclusive, inside the cell), the bar drawn when it is set, the line drawn
// when it is clear and the square drawn over the handle.
struct WallShape {
    std::uint8_t Bit;
    int HandleLeft, HandleTop, HandleRight, HandleBottom;
    int BarX, BarY, BarWidth, BarHeight;
    int LineX, LineY, LineWidth, LineHeight;
    int SquareX, SquareY;
};
inline constexpr int kWallSquarePixels = 10;
inline constexpr WallShape kWallShapes[4] = {
    {kWallUp, 20, 5, 29, 15, 0, 0, 50, 5, 0, 0, 50, 1, 20, 5},
    {kWallDown, 20, 35, 29, 45, 0, 45, 50, 5, 0, 49, 50, 1, 20, 35},
    {kWallLeft, 5, 20, 14, 30, 0, 0, 5, 50, 0, 0, 1, 50, 5, 20},
    {kWallRight, 35, 20, 44, 30, 45, 0, 5, 50, 49, 0, 1, 50, 35, 20},
};

// The wall bits whose handles contain (x, y) inside a cell; 0 for none.
std::uint8_t WallBitsAt(int x, int y);

}  // namespace tarn
