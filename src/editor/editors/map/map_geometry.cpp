#include "editor/editors/map/map_geometry.h"

namespace tarn {

std::optional<CellPoint> CellUnder(int x, int y, int scrollX, int scrollY) {
    if (x < 0 || y < 0 || x >= kViewPixels || y >= kViewPixels) return std::nullopt;
    const int column = scrollX + x / kCellPixels;
    const int row = scrollY + y / kCellPixels;
    if (column < 0 || row < 0 || column >= MapResource::kColumns || row >= MapResource::kRows)
        return std::nullopt;
    return CellPoint{column, row, x % kCellPixels, y % kCellPixels};
}

TileOrigin TileOriginOf(int tile) {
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
