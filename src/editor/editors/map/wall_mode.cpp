/*
 * Adds or removes the wall bits for a position inside a cell, leaving the cell's other walls as
 * they are.
 */
#include "editor/editors/map/wall_mode.h"

#include "database/records/map_resource.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_geometry.h"

namespace tarn {

void WallMode::Set(CellContent& cell, const MapResource&, const MapBrush&, int x, int y) const {
    cell.Walls = static_cast<std::uint8_t>(cell.Walls | WallBitsAt(x, y));
}

void WallMode::Clear(CellContent& cell, int x, int y) const {
    // The complement is an int, hence the cast back to eight bits.
    cell.Walls = static_cast<std::uint8_t>(cell.Walls & ~WallBitsAt(x, y));
}

}  // namespace tarn
