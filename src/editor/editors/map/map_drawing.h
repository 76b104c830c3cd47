#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/editors/map/map_geometry.h"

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
// pixels stay transparent. tiles holds cells of cellPixels (ScaledTileImage).
void DrawTile(Surface& target, Surface* tiles, int tile, int x, int y, bool keyed,
              int cellPixels = kCellPixels);
// The marker of an attribute kind (nothing for 0) in the cell at (x, y); its
// label only where a cell is large enough to hold it.
void DrawAttributeMarker(Surface& target, int kind, int x, int y, int cellPixels = kCellPixels);
// The marker of a sector number in the cell at (x, y).
void DrawSectorMarker(Surface& target, int sector, int x, int y, int cellPixels = kCellPixels);
// The walls of a cell at (x, y); with handles, the clear walls too, shaded.
void DrawWalls(Surface& target, std::uint8_t walls, int x, int y, bool handles,
               int cellPixels = kCellPixels);

// The tile image with its tiles at another cell size (nearest pixel), made
// again when the image, its size, the depth or the cell size changes. At 50
// pixels it is the image itself.
class ScaledTileImage {
public:
    ScaledTileImage();
    ~ScaledTileImage();
    ScaledTileImage(const ScaledTileImage&) = delete;
    ScaledTileImage& operator=(const ScaledTileImage&) = delete;

    Surface* At(Surface* tiles, int cellPixels);

private:
    std::unique_ptr<Surface> scaled_;
    const Surface* source_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int depth_ = 0;
    int cellPixels_ = 0;
};

// The part of a map a drawing covers: its top-left cell, how many columns
// and rows, and the size of a cell.
struct MapArea {
    int ScrollX = 0;
    int ScrollY = 0;
    int Columns = kViewCells;
    int Rows = kViewCells;
    int CellPixels = kCellPixels;
};

struct MapCell;

// Pictures of cells as drawn, by what is drawn of them (tiles, attribute,
// sector, walls, the layers shown), so that a view redraws a cell it has
// drawn before with one copy. Pictures are the view's own pixels, never the
// tile image's; they are dropped when the tile image, the depth or the text
// style changes, and when there are many.
class MapCellCache {
public:
    MapCellCache();
    ~MapCellCache();
    MapCellCache(const MapCellCache&) = delete;
    MapCellCache& operator=(const MapCellCache&) = delete;

    // The picture of cell as DrawMapCells draws it into target (on a black
    // ground) with cells of cellPixels; none when it cannot be made. tiles is
    // the tile image at 50 pixels.
    Surface* Picture(const MapCell& cell, Surface* tiles, const MapLayers& layers,
                     const Surface& target, int cellPixels = kCellPixels);
    void Clear();
    std::size_t Size() const { return pictures_.size(); }

private:
    struct Key {
        std::uint64_t Tiles;
        std::uint32_t Rest;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(key.Tiles * 31 + key.Rest);
        }
    };
    std::unordered_map<Key, std::unique_ptr<Surface>, KeyHash> pictures_;
    const Surface* tiles_ = nullptr;
    int tilesWidth_ = 0;
    int tilesHeight_ = 0;
    int depth_ = 0;
    const void* font_ = nullptr;
    std::uint32_t textColour_ = 0;
    int cellPixels_ = kCellPixels;
    ScaledTileImage scaled_;
};

// A view's cells as last drawn, kept as one picture: each frame only the
// cells whose drawn content changed (or all of them after a scroll, a zoom,
// other layers or another tile image) are drawn again, then the picture is
// copied whole, so redrawing an unchanged view of 2500 small cells costs one
// copy instead of 2500.
class MapViewPicture {
public:
    MapViewPicture();
    ~MapViewPicture();
    MapViewPicture(const MapViewPicture&) = delete;
    MapViewPicture& operator=(const MapViewPicture&) = delete;

    // Draws as DrawMapCells does into target from its (0, 0). A target that
    // still holds what the last Draw put there (pixels of its own, nothing
    // drawn over them since) is left as it is when no cell changed.
    void Draw(Surface& target, const MapResource& map, Surface* tiles, const MapArea& area,
              const MapLayers& layers, MapCellCache& cache);
    // Something was drawn over the target after Draw (an outline, a preview).
    void Covered() { shownOn_ = nullptr; }

private:
    struct DrawnCell {
        std::uint64_t Tiles = 0;
        std::uint32_t Rest = 0;
        friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
    };
    std::unique_ptr<Surface> picture_;
    std::vector<DrawnCell> drawn_;
    MapArea area_;
    MapLayers layers_;
    const Surface* tiles_ = nullptr;
    int tilesWidth_ = 0;
    int tilesHeight_ = 0;
    const void* font_ = nullptr;
    std::uint32_t textColour_ = 0;
    // The target that holds the picture as it is now.
    const Surface* shownOn_ = nullptr;
};

// The nine by nine cells of map whose top-left cell is (scrollX, scrollY),
// each at its 50 by 50 square from target's (0, 0): row by row, each cell
// its tiles (ground opaque, then background, foreground and ceiling keyed),
// its attribute, its sector and its walls, as far as layers shows them.
// Each cell on a black ground; with a cache, copied from its picture.
void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, int scrollX, int scrollY,
                  const MapLayers& layers, MapCellCache* cache = nullptr);
// The same for any part of the map at any cell size.
void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, const MapArea& area,
                  const MapLayers& layers, MapCellCache* cache = nullptr);

}  // namespace tarn
