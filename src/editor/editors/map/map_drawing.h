#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarn {

class MapResource;
class Surface;

// The layers of a map as the editor's modes and "View" boxes number them.
enum MapLayer : int {
    kLayerGround = 0,
    kLayerBg = 1,
    kLayerFg = 2,
    kLayerCeiling = 3,
    kLayerAttributes = 4,
    kLayerSectors = 5,
    kLayerWalls = 6,
};
inline constexpr int kMapLayerCount = 7;

// Which layers a view draws, and whether the clear walls show their handles
// (while walls are being edited).
struct MapLayers {
    std::array<bool, kMapLayerCount> Shown{};
    bool WallHandles = false;
};

// What the attribute marker of a kind says, and its colour as 0x00BBGGRR.
std::string AttributeLabel(int kind);
std::uint32_t AttributeColour(int kind);
// The sector marker's colour, 0x00BBGGRR.
inline constexpr std::uint32_t kSectorMarkerColour = 0x5C5C5C;
// Set walls, 0x00BBGGRR.
inline constexpr std::uint32_t kWallColour = 0x00007F;

// Tile number tile of the tile image at (x, y) of target; nothing for tile 0,
// without an image, or beyond the image's end. keyed: the image's colour-key
// pixels stay transparent.
void DrawTile(Surface& target, Surface* tiles, int tile, int x, int y, bool keyed);
// The marker of an attribute kind (nothing for 0) in the cell at (x, y).
void DrawAttributeMarker(Surface& target, int kind, int x, int y);
// The marker of a sector number in the cell at (x, y).
void DrawSectorMarker(Surface& target, int sector, int x, int y);
// The walls of a cell at (x, y); with handles, the clear walls too, shaded.
void DrawWalls(Surface& target, std::uint8_t walls, int x, int y, bool handles);

// The nine by nine cells of map whose top-left cell is (scrollX, scrollY),
// each at its 50 by 50 square from target's (0, 0): row by row, each cell
// its tiles (ground opaque, then background, foreground and ceiling keyed),
// its attribute, its sector and its walls, as far as layers shows them.
void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, int scrollX, int scrollY,
                  const MapLayers& layers);

}  // namespace tarn
