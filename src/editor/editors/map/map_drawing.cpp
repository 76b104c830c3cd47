#include "editor/editors/map/map_drawing.h"

#include "database/map_resource.h"
#include "editor/editors/map/map_geometry.h"
#include "gui/controls/control.h"
#include "gui/core/display.h"
#include "gui/core/surface.h"

namespace tarn {

namespace {

// Shade levels of a clear wall's line and of its handle square.
constexpr int kClearWallLineShade = 192;
constexpr int kClearWallSquareShade = 50;

void DrawCentredText(Surface& target, const std::string& text, int x, int y) {
    target.DrawText(text.c_str(), static_cast<int>(text.size()), x, y, kCellPixels, kCellPixels,
                    kAlignCentre);
}

}  // namespace

std::string AttributeLabel(int kind) {
    switch (kind) {
        case 1:
            return "Warp";
        case 2:
            return "Door";
        case 3:
            return "Obj";
        case 4:
            return "NPC";
        case 5:
            return "Keep";
        case 6:
            return "Light";
        case 7:
            return "Wav";
        case 8:
            return "Script";
        default:
            return "U" + std::to_string(kind);
    }
}

std::uint32_t AttributeColour(int kind) {
    switch (kind) {
        case 1:
            return 0x7F0000;
        case 2:
            return 0x00007F;
        case 3:
            return 0x007F00;
        case 4:
            return 0x7F007F;
        case 5:
            return 0x007F7F;
        case 6:
            return 0x7F7F00;
        case 7:
            return 0xFF7F00;
        case 8:
            return 0xFF0000;
        default:
            return 0x7F7F7F;
    }
}

void DrawTile(Surface& target, Surface* tiles, int tile, int x, int y, bool keyed) {
    if (tile <= 0 || tiles == nullptr) return;
    const TileOrigin origin = TileOriginOf(tile);
    if (origin.Y >= tiles->Height) return;
    if (keyed) {
        target.BlitKeyed(tiles, x, y, origin.X, origin.Y, kCellPixels, kCellPixels);
    } else {
        target.Blit(tiles, x, y, origin.X, origin.Y, kCellPixels, kCellPixels);
    }
}

void DrawAttributeMarker(Surface& target, int kind, int x, int y) {
    if (kind == 0) return;
    target.FillRect(x + 5, y + 5, 40, 40, ConvertColour(AttributeColour(kind)));
    DrawCentredText(target, AttributeLabel(kind), x, y);
}

void DrawSectorMarker(Surface& target, int sector, int x, int y) {
    target.FillRect(x + 10, y + 10, 30, 30, ConvertColour(kSectorMarkerColour));
    DrawCentredText(target, std::to_string(sector), x, y);
}

void DrawWalls(Surface& target, std::uint8_t walls, int x, int y, bool handles) {
    const std::uint32_t set = ConvertColour(kWallColour);
    for (const WallShape& wall : kWallShapes) {
        if ((walls & wall.Bit) != 0) {
            target.FillRect(x + wall.BarX, y + wall.BarY, wall.BarWidth, wall.BarHeight, set);
            target.FillRect(x + wall.SquareX, y + wall.SquareY, kWallSquarePixels,
                            kWallSquarePixels, set);
        } else if (handles) {
            target.ShadeRect(x + wall.LineX, y + wall.LineY, wall.LineWidth, wall.LineHeight,
                             kClearWallLineShade);
            target.ShadeRect(x + wall.SquareX, y + wall.SquareY, kWallSquarePixels,
                             kWallSquarePixels, kClearWallSquareShade);
        }
    }
}

namespace {

void DrawCell(Surface& target, const MapCell& cell, Surface* tiles, int x, int y,
              const MapLayers& layers) {
    const auto& shown = layers.Shown;
    if (shown[kLayerGround]) DrawTile(target, tiles, cell.GroundTile, x, y, false);
    if (shown[kLayerBg]) DrawTile(target, tiles, cell.BgTile, x, y, true);
    if (shown[kLayerFg]) DrawTile(target, tiles, cell.FgTile, x, y, true);
    if (shown[kLayerCeiling]) DrawTile(target, tiles, cell.CeilingTile, x, y, true);
    if (shown[kLayerAttributes]) DrawAttributeMarker(target, cell.Attribute, x, y);
    if (shown[kLayerSectors]) DrawSectorMarker(target, cell.Sector, x, y);
    if (shown[kLayerWalls]) DrawWalls(target, cell.Walls, x, y, layers.WallHandles);
}

// More pictures than this and the cache starts again.
constexpr std::size_t kMostPictures = 512;

}  // namespace

MapCellCache::MapCellCache() = default;
MapCellCache::~MapCellCache() = default;

void MapCellCache::Clear() {
    pictures_.clear();
}

Surface* MapCellCache::Picture(const MapCell& cell, Surface* tiles, const MapLayers& layers,
                               const Surface& target) {
    const int depth = target.RootSurface()->BitDepth();
    const int tilesWidth = tiles != nullptr ? tiles->Width : 0;
    const int tilesHeight = tiles != nullptr ? tiles->Height : 0;
    if (tiles != tiles_ || tilesWidth != tilesWidth_ || tilesHeight != tilesHeight_ ||
        depth != depth_ || target.Font != font_ || target.TextColour != textColour_ ||
        pictures_.size() >= kMostPictures) {
        pictures_.clear();
        tiles_ = tiles;
        tilesWidth_ = tilesWidth;
        tilesHeight_ = tilesHeight;
        depth_ = depth;
        font_ = target.Font;
        textColour_ = target.TextColour;
    }
    // What is drawn of the cell, hidden layers left out.
    const auto& shown = layers.Shown;
    auto part = [&](int layer, std::uint64_t value) { return shown[layer] ? value : 0; };
    const Key key{
        part(kLayerGround, cell.GroundTile) | part(kLayerBg, cell.BgTile) << 16 |
            part(kLayerFg, cell.FgTile) << 32 | part(kLayerCeiling, cell.CeilingTile) << 48,
        static_cast<std::uint32_t>(
            part(kLayerAttributes, cell.Attribute) | part(kLayerSectors, cell.Sector) << 8 |
            part(kLayerWalls, cell.Walls) << 16 | (shown[kLayerAttributes] ? 1u << 20 : 0) |
            (shown[kLayerSectors] ? 1u << 21 : 0) | (shown[kLayerWalls] ? 1u << 22 : 0) |
            (layers.WallHandles && shown[kLayerWalls] ? 1u << 23 : 0))};
    auto found = pictures_.find(key);
    if (found != pictures_.end()) return found->second.get();
    auto picture = std::make_unique<Surface>();
    if (!picture->CreateOwnPixels(kCellPixels, kCellPixels) || picture->BitDepth() != depth)
        return nullptr;
    picture->Font = target.Font;
    picture->TextColour = target.TextColour;
    picture->TransparentText = target.TransparentText;
    picture->TextBackColour = target.TextBackColour;
    picture->FillRect(0, 0, kCellPixels, kCellPixels, ConvertColour(0));
    DrawCell(*picture, cell, tiles, 0, 0, layers);
    Surface* made = picture.get();
    pictures_.emplace(key, std::move(picture));
    return made;
}

void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, int scrollX, int scrollY,
                  const MapLayers& layers, MapCellCache* cache) {
    for (int r = 0; r < kViewCells; ++r) {
        const int row = scrollY + r;
        if (row < 0 || row >= MapResource::kRows) continue;
        for (int c = 0; c < kViewCells; ++c) {
            const int column = scrollX + c;
            if (column < 0 || column >= MapResource::kColumns) continue;
            const MapCell& cell = map.Cell(column, row);
            const int x = c * kCellPixels;
            const int y = r * kCellPixels;
            Surface* picture =
                cache != nullptr ? cache->Picture(cell, tiles, layers, target) : nullptr;
            if (picture != nullptr) {
                target.Blit(picture, x, y, 0, 0, kCellPixels, kCellPixels);
            } else {
                target.FillRect(x, y, kCellPixels, kCellPixels, ConvertColour(0));
                DrawCell(target, cell, tiles, x, y, layers);
            }
        }
    }
}

}  // namespace tarn
