/*
 * Turns view pixels into map cells, tile numbers into corners of the tile image, and in-cell
 * positions into wall bits. Nothing here holds state: scroll position and cell size come in with
 * each call.
 */
#include "editor/editors/map/map_geometry.h"

namespace tarn {

std::optional<CellPoint> CellUnder(int x, int y, int scrollX, int scrollY) {
    return CellUnder(x, y, scrollX, scrollY, kCellPixels);
}

std::optional<CellPoint> CellUnder(int x, int y, int scrollX, int scrollY, int cellPixels) {
    if (cellPixels <= 0 || x < 0 || y < 0 || x >= kViewPixels || y >= kViewPixels)
        return std::nullopt;
    const int column = scrollX + x / cellPixels;
    const int row = scrollY + y / cellPixels;
    if (column < 0 || row < 0 || column >= MapResource::kColumns || row >= MapResource::kRows)
        return std::nullopt;
    // Multiplying before dividing keeps precision: with 25-pixel cells x 60 is 10 pixels into its
    // cell, and 10 * 50 / 25 gives 20.
    return CellPoint{column, row, x % cellPixels * kCellPixels / cellPixels,
                     y % cellPixels * kCellPixels / cellPixels};
}

TileOrigin TileOriginOf(int tile) {
    // Tile 5 has index 4, so its corner is (50, 50).
    const int index = tile - 1;
    return {(index % kTilesPerImageRow) * kCellPixels, (index / kTilesPerImageRow) * kCellPixels};
}

std::uint8_t WallBitsAt(int x, int y) {
    std::uint8_t bits = 0;
    for (const WallShape& wall : kWallShapes) {
        if (x >= wall.HandleLeft && x <= wall.HandleRight && y >= wall.HandleTop &&
            y <= wall.HandleBottom)
            bits |= wall.Bit;
    }
    return bits;
}

}  // namespace tarn
