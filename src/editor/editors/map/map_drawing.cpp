/*
 * Draws map cells, from a single tile or marker up to the visible part of a map. DrawCell stacks
 * the shown layers of one cell, and the classes around it save work at three levels:
 * ScaledTileImage keeps the tile image at another cell size, MapCellCache keeps finished pictures
 * of cells that look alike, and MapViewPicture keeps the whole view and redraws cells whose look
 * changed. The caches rest on DrawnKey, so whatever DrawCell takes from a cell or from the layers
 * must also go into that key. When a picture cannot be made, DrawMapCells draws straight onto the
 * target.
 */
#include "editor/editors/map/map_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/records/map_resource.h"
#include "editor/editors/map/map_geometry.h"
#include "gui/controls/control.h"
#include "gui/core/display.h"
#include "gui/core/surface.h"

namespace tarn {

namespace {

// Shade levels of a clear wall's line and of its handle square.
constexpr int kClearWallLineShade = 192;
constexpr int kClearWallSquareShade = 50;

// Relative luminance (0 to 1) of a 0xBBGGRR colour, as the eye weighs it.
double RelativeLuminance(std::uint32_t colour) {
    // Undoes the sRGB curve for one channel, since brightness can only be added up in linear
    // light. The mask lets callers pass a shifted colour without cutting it first.
    const auto linear = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red is the lowest byte, so the unshifted colour goes with the red weight. The weights add up
    // to 1, which makes white 1 and black 0.
    return 0.2126 * linear(colour) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour >> 16);
}

// Black or white, whichever stands out more from a marker's colour, so every
// label reads on dark and light markers alike.
std::uint32_t LabelColourOn(std::uint32_t background) {
    const double ground = RelativeLuminance(background);
    // Contrast is the lighter luminance plus 0.05 over the darker plus 0.05. Grey 0x7F7F7F has
    // about 0.212, so white text reaches 4.0 and black 5.2, and black is taken. Dark blue 0x7F0000
    // has about 0.015 and gets white.
    const double onWhite = 1.05 / (ground + 0.05);
    const double onBlack = (ground + 0.05) / 0.05;
    return onWhite > onBlack ? 0xFFFFFF : 0x000000;
}

void DrawCentredText(Surface& target, const std::string& text, int x, int y, int cellPixels,
                     std::uint32_t background) {
    // The text colour belongs to the target and is put back afterwards. MapCellCache::Picture
    // compares it too, so a colour left behind would empty the cache at the next cell.
    const std::uint32_t saved = target.TextColour;
    target.TextColour = ConvertColour(LabelColourOn(background));
    target.DrawText(text.c_str(), static_cast<int>(text.size()), x, y, cellPixels, cellPixels,
                    kAlignCentre);
    target.TextColour = saved;
}

// Labels are drawn only in cells of full size: smaller markers stay plain squares.
bool LabelsFit(int cellPixels) {
    return cellPixels >= kCellPixels;
}

// A rectangle of the 50-pixel layout at another cell size, at least a pixel each way.
void FillScaled(Surface& target, int x, int y, int left, int top, int width, int height,
                int cellPixels, std::uint32_t pixel) {
    // Position and size are scaled separately. Without the minimum of 1 a thin wall bar could
    // shrink to nothing in a small cell.
    target.FillRect(x + ScaledLength(left, cellPixels), y + ScaledLength(top, cellPixels),
                    std::max(1, ScaledLength(width, cellPixels)),
                    std::max(1, ScaledLength(height, cellPixels)), pixel);
}

void ShadeScaled(Surface& target, int x, int y, int left, int top, int width, int height,
                 int cellPixels, int level) {
    target.ShadeRect(x + ScaledLength(left, cellPixels), y + ScaledLength(top, cellPixels),
                     std::max(1, ScaledLength(width, cellPixels)),
                     std::max(1, ScaledLength(height, cellPixels)), level);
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
        // Kinds without a name of their own show their number, so 12 reads "U12".
        default: {
            std::string name = "U";
            name += std::to_string(kind);
            return name;
        }
    }
}

// Colours are 0xBBGGRR, so 0x7F0000 is a dark blue and 0x00007F a dark red. They need
// ConvertColour before they are drawn, while LabelColourOn takes them as they are.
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

void DrawTile(Surface& target, Surface* tiles, int tile, int x, int y, bool keyed, int cellPixels) {
    // Tile 0 means no tile, and whatever lies below stays visible.
    if (tile <= 0 || tiles == nullptr) return;
    const TileOrigin origin = TileOriginOf(tile);
    // The origin is scaled as well, so tiles must already be the image for this cell size, as
    // ScaledTileImage::At returns it.
    const int sx = ScaledLength(origin.X, cellPixels);
    const int sy = ScaledLength(origin.Y, cellPixels);
    // A tile number past the bottom of the image draws nothing.
    if (sy >= tiles->Height) return;
    // A keyed blit leaves out pixels of the image's colour key, so the layers below show through;
    // the plain one covers the cell completely.
    if (keyed) {
        target.BlitKeyed(tiles, x, y, sx, sy, cellPixels, cellPixels);
    } else {
        target.Blit(tiles, x, y, sx, sy, cellPixels, cellPixels);
    }
}

void DrawAttributeMarker(Surface& target, int kind, int x, int y, int cellPixels) {
    if (kind == 0) return;
    const std::uint32_t colour = AttributeColour(kind);
    // Leaves 5 of 50 pixels free on each side, so the tiles stay visible around the marker.
    FillScaled(target, x, y, 5, 5, 40, 40, cellPixels, ConvertColour(colour));
    if (LabelsFit(cellPixels))
        DrawCentredText(target, AttributeLabel(kind), x, y, cellPixels, colour);
}

void DrawSectorMarker(Surface& target, int sector, int x, int y, int cellPixels) {
    // Smaller than the attribute marker and drawn after it, so a rim of 5 pixels of that one still
    // shows. Sector 0 gets a marker too, unlike attribute 0.
    FillScaled(target, x, y, 10, 10, 30, 30, cellPixels, ConvertColour(kSectorMarkerColour));
    if (LabelsFit(cellPixels))
        DrawCentredText(target, std::to_string(sector), x, y, cellPixels, kSectorMarkerColour);
}

void DrawWalls(Surface& target, std::uint8_t walls, int x, int y, bool handles, int cellPixels) {
    const std::uint32_t set = ConvertColour(kWallColour);
    for (const WallShape& wall : kWallShapes) {
        // A set wall is solid. A clear one appears only when handles are wanted, as a shade over
        // the tiles, so the user sees where a wall could be set.
        if ((walls & wall.Bit) != 0) {
            FillScaled(target, x, y, wall.BarX, wall.BarY, wall.BarWidth, wall.BarHeight,
                       cellPixels, set);
            FillScaled(target, x, y, wall.SquareX, wall.SquareY, kWallSquarePixels,
                       kWallSquarePixels, cellPixels, set);
        } else if (handles) {
            ShadeScaled(target, x, y, wall.LineX, wall.LineY, wall.LineWidth, wall.LineHeight,
                        cellPixels, kClearWallLineShade);
            ShadeScaled(target, x, y, wall.SquareX, wall.SquareY, kWallSquarePixels,
                        kWallSquarePixels, cellPixels, kClearWallSquareShade);
        }
    }
}

ScaledTileImage::ScaledTileImage() = default;
ScaledTileImage::~ScaledTileImage() = default;

Surface* ScaledTileImage::At(Surface* tiles, int cellPixels) {
    // At the original size the image itself is returned. It belongs to the caller, while a scaled
    // copy belongs to this object and lasts until the next rebuild.
    if (tiles == nullptr || cellPixels == kCellPixels) return tiles;
    const int depth = tiles->RootSurface()->BitDepth();
    // The copy is reused while the image, its size, its depth and the cell size are unchanged; the
    // pixels themselves are not compared.
    if (scaled_ != nullptr && tiles == source_ && tiles->Width == sourceWidth_ &&
        tiles->Height == sourceHeight_ && depth == depth_ && cellPixels == cellPixels_)
        return scaled_.get();
    // Dropped before the attempt: if it fails, scaled_ stays null and the next call tries again
    // instead of returning a copy of another size.
    scaled_.reset();
    source_ = tiles;
    sourceWidth_ = tiles->Width;
    sourceHeight_ = tiles->Height;
    depth_ = depth;
    cellPixels_ = cellPixels;
    const int width = std::max(1, ScaledLength(tiles->Width, cellPixels));
    const int height = std::max(1, ScaledLength(tiles->Height, cellPixels));
    auto scaled = std::make_unique<Surface>();
    // A cell size of zero must be caught here, since the loops divide by it. The depths must agree
    // because pixels are copied as raw bytes.
    if (cellPixels <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
        !scaled->CreateOwnPixels(width, height) || scaled->BitDepth() != depth)
        return nullptr;
    // Each tile on its own: a pixel of a small tile never comes from its neighbour.
    const int bytes = (depth + 7) / 8;
    const Surface* root = tiles->RootSurface();
    // Raw rows are read only when the image is its own root surface and has pixels at hand;
    // otherwise each pixel goes through GetPixel.
    const bool direct = tiles == root && root->Pixels() != nullptr;
    for (int y = 0; y < height; ++y) {
        const int sy = std::min(tiles->Height - 1, y / cellPixels * kCellPixels +
                                                       y % cellPixels * kCellPixels / cellPixels);
        for (int x = 0; x < width; ++x) {
            // First the start of the tile, then the offset inside it. With cells of 20 pixels, x
            // 47 is in tile 2 at offset 7: 2 * 50 + 7 * 50 / 20 = 117, inside that tile's 100 to
            // 149. The minimum keeps to the image when its width is not a whole number of tiles.
            const int sx =
                std::min(tiles->Width - 1,
                         x / cellPixels * kCellPixels + x % cellPixels * kCellPixels / cellPixels);
            std::uint8_t* to = scaled->Pixels() + static_cast<std::ptrdiff_t>(y) * scaled->Pitch() +
                               static_cast<std::ptrdiff_t>(x) * bytes;
            if (direct) {
                std::memcpy(to,
                            root->Pixels() + static_cast<std::ptrdiff_t>(sy) * root->Pitch() +
                                static_cast<std::ptrdiff_t>(sx) * bytes,
                            static_cast<std::size_t>(bytes));
            } else {
                const std::uint32_t pixel = tiles->GetPixel(sx, sy);
                std::memcpy(to, &pixel, static_cast<std::size_t>(bytes));
            }
        }
    }
    // Without the key, the scaled Bg, Fg and ceiling tiles would hide what is below them.
    scaled->ColourKey = tiles->ColourKey;
    scaled_ = std::move(scaled);
    return scaled_.get();
}

namespace {

// tiles: the tile image at this cell size.
void DrawCell(Surface& target, const MapCell& cell, Surface* tiles, int x, int y,
              const MapLayers& layers, int size) {
    const auto& shown = layers.Shown;
    // Bottom to top: this order decides what covers what. The ground is drawn unkeyed, the other
    // tile layers keyed, and the markers and walls come last.
    if (shown[kLayerGround]) DrawTile(target, tiles, cell.GroundTile, x, y, false, size);
    if (shown[kLayerBg]) DrawTile(target, tiles, cell.BgTile, x, y, true, size);
    if (shown[kLayerFg]) DrawTile(target, tiles, cell.FgTile, x, y, true, size);
    if (shown[kLayerCeiling]) DrawTile(target, tiles, cell.CeilingTile, x, y, true, size);
    if (shown[kLayerAttributes]) DrawAttributeMarker(target, cell.Attribute, x, y, size);
    if (shown[kLayerSectors]) DrawSectorMarker(target, cell.Sector, x, y, size);
    if (shown[kLayerWalls]) DrawWalls(target, cell.Walls, x, y, layers.WallHandles, size);
}

// What is drawn of a cell, hidden layers left out, in 96 bits.
void DrawnKey(const MapCell& cell, const MapLayers& layers, std::uint64_t& tiles,
              std::uint32_t& rest) {
    const auto& shown = layers.Shown;
    auto part = [&](int layer, std::uint64_t value) { return shown[layer] ? value : 0; };
    // Four 16-bit tile numbers side by side: ground 1 and Bg 2 give 0x20001. A hidden layer counts
    // as 0, which looks the same as no tile, so both share a picture.
    tiles = part(kLayerGround, cell.GroundTile) | part(kLayerBg, cell.BgTile) << 16 |
            part(kLayerFg, cell.FgTile) << 32 | part(kLayerCeiling, cell.CeilingTile) << 48;
    // The flags from bit 20 up are needed because a shown sector 0 still draws a marker and a
    // clear wall may draw handles. Attribute 3, sector 2 and walls 1, all shown without handles,
    // give 0x710203. Bits 24 to 31 stay 0, which MapViewPicture relies on.
    rest = static_cast<std::uint32_t>(
        part(kLayerAttributes, cell.Attribute) | part(kLayerSectors, cell.Sector) << 8 |
        part(kLayerWalls, cell.Walls) << 16 | (shown[kLayerAttributes] ? 1u << 20 : 0) |
        (shown[kLayerSectors] ? 1u << 21 : 0) | (shown[kLayerWalls] ? 1u << 22 : 0) |
        (layers.WallHandles && shown[kLayerWalls] ? 1u << 23 : 0));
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
                               const Surface& target, int cellPixels) {
    const int depth = target.RootSurface()->BitDepth();
    const int tilesWidth = tiles != nullptr ? tiles->Width : 0;
    const int tilesHeight = tiles != nullptr ? tiles->Height : 0;
    // These inputs affect all pictures and are not part of the key, so a change in one of them
    // empties the cache. A full cache is emptied the same way, so a returned picture may be gone
    // after the next call and must be used at once.
    if (tiles != tiles_ || tilesWidth != tilesWidth_ || tilesHeight != tilesHeight_ ||
        depth != depth_ || target.Font != font_ || target.TextColour != textColour_ ||
        cellPixels != cellPixels_ || pictures_.size() >= kMostPictures) {
        pictures_.clear();
        tiles_ = tiles;
        tilesWidth_ = tilesWidth;
        tilesHeight_ = tilesHeight;
        depth_ = depth;
        font_ = target.Font;
        textColour_ = target.TextColour;
        cellPixels_ = cellPixels;
    }
    std::uint64_t tilesKey = 0;
    std::uint32_t restKey = 0;
    DrawnKey(cell, layers, tilesKey, restKey);
    const Key key{tilesKey, restKey};
    auto found = pictures_.find(key);
    if (found != pictures_.end()) return found->second.get();
    auto picture = std::make_unique<Surface>();
    // Nothing is stored on failure; the caller gets null and has to draw the cell itself.
    if (!picture->CreateOwnPixels(cellPixels, cellPixels) || picture->BitDepth() != depth)
        return nullptr;
    // Labels are drawn with the picture's own text settings, so it takes over those of the target.
    picture->Font = target.Font;
    picture->TextColour = target.TextColour;
    picture->TransparentText = target.TransparentText;
    picture->TextBackColour = target.TextBackColour;
    picture->FillRect(0, 0, cellPixels, cellPixels, ConvertColour(0));
    // The scaled image is kept in the cache object, so it is made once and serves the pictures
    // that follow.
    DrawCell(*picture, cell, scaled_.At(tiles, cellPixels), 0, 0, layers, cellPixels);
    // Taken before the move, after which picture is empty.
    Surface* made = picture.get();
    pictures_.emplace(key, std::move(picture));
    return made;
}

void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, int scrollX, int scrollY,
                  const MapLayers& layers, MapCellCache* cache) {
    DrawMapCells(target, map, tiles, MapArea{scrollX, scrollY}, layers, cache);
}

void DrawMapCells(Surface& target, const MapResource& map, Surface* tiles, const MapArea& area,
                  const MapLayers& layers, MapCellCache* cache) {
    const int size = area.CellPixels;
    if (size <= 0) return;
    ScaledTileImage scaling;
    Surface* sized = nullptr;
    // A flag of its own, because a null image is a valid result of At and must not lead to another
    // attempt for each cell. The image is scaled only once a cell really has to be drawn directly.
    bool sizedMade = false;
    for (int r = 0; r < area.Rows; ++r) {
        const int row = area.ScrollY + r;
        // Places outside the map are skipped, and the target keeps what it had there.
        if (row < 0 || row >= MapResource::kRows) continue;
        for (int c = 0; c < area.Columns; ++c) {
            const int column = area.ScrollX + c;
            if (column < 0 || column >= MapResource::kColumns) continue;
            const MapCell& cell = map.Cell(column, row);
            const int x = c * size;
            const int y = r * size;
            Surface* picture =
                cache != nullptr ? cache->Picture(cell, tiles, layers, target, size) : nullptr;
            if (picture != nullptr) {
                target.Blit(picture, x, y, 0, 0, size, size);
                continue;
            }
            if (!sizedMade) {
                sized = scaling.At(tiles, size);
                sizedMade = true;
            }
            // Black first, since a cell without a ground tile would otherwise show old pixels.
            target.FillRect(x, y, size, size, ConvertColour(0));
            DrawCell(target, cell, sized, x, y, layers, size);
        }
    }
}

MapViewPicture::MapViewPicture() = default;
MapViewPicture::~MapViewPicture() = default;

void MapViewPicture::Draw(Surface& target, const MapResource& map, Surface* tiles,
                          const MapArea& area, const MapLayers& layers, MapCellCache& cache) {
    const int size = area.CellPixels;
    const int width = area.Columns * size;
    const int height = area.Rows * size;
    if (size <= 0 || width <= 0 || height <= 0) return;
    const int depth = target.RootSurface()->BitDepth();
    // Compares what would change the look of the whole view. While it holds, only single cells can
    // differ, and drawn_ finds those.
    const bool same =
        picture_ != nullptr && picture_->Width == width && picture_->Height == height &&
        picture_->BitDepth() == depth && area.ScrollX == area_.ScrollX &&
        area.ScrollY == area_.ScrollY && area.Columns == area_.Columns && area.Rows == area_.Rows &&
        size == area_.CellPixels && layers.Shown == layers_.Shown &&
        layers.WallHandles == layers_.WallHandles && tiles == tiles_ &&
        (tiles == nullptr || (tiles->Width == tilesWidth_ && tiles->Height == tilesHeight_)) &&
        target.Font == font_ && target.TextColour == textColour_;
    if (!same) {
        // After a scroll the size is still right, so the surface is used again and only repainted.
        if (picture_ == nullptr || picture_->Width != width || picture_->Height != height ||
            picture_->BitDepth() != depth) {
            picture_ = std::make_unique<Surface>();
            if (!picture_->CreateOwnPixels(width, height) || picture_->BitDepth() != depth) {
                // Without a picture of its own the view is drawn cell by cell.
                picture_.reset();
                // The target is about to get cells that did not come from picture_, so it no
                // longer counts as showing it.
                shownOn_ = nullptr;
                DrawMapCells(target, map, tiles, area, layers, &cache);
                return;
            }
        }
        picture_->Font = target.Font;
        picture_->TextColour = target.TextColour;
        picture_->TransparentText = target.TransparentText;
        picture_->TextBackColour = target.TextBackColour;
        picture_->FillRect(0, 0, width, height, ConvertColour(0));
        area_ = area;
        layers_ = layers;
        tiles_ = tiles;
        tilesWidth_ = tiles != nullptr ? tiles->Width : 0;
        tilesHeight_ = tiles != nullptr ? tiles->Height : 0;
        font_ = target.Font;
        textColour_ = target.TextColour;
        // All ones can never come out of DrawnKey, whose upper 8 bits of the rest are 0, so each
        // cell of the map in view is drawn in the loop below.
        drawn_.assign(static_cast<std::size_t>(area.Columns * area.Rows), DrawnCell{~0ull, ~0u});
        // Forces the copy to the target even if no cell changes, as when the view lies wholly
        // outside the map.
        shownOn_ = nullptr;
    }
    bool changed = false;
    for (int r = 0; r < area.Rows; ++r) {
        const int row = area.ScrollY + r;
        if (row < 0 || row >= MapResource::kRows) continue;
        for (int c = 0; c < area.Columns; ++c) {
            const int column = area.ScrollX + c;
            if (column < 0 || column >= MapResource::kColumns) continue;
            const MapCell& cell = map.Cell(column, row);
            DrawnCell now;
            DrawnKey(cell, layers, now.Tiles, now.Rest);
            // Indexed by place in the view, not on the map; a scroll therefore has to reset the
            // list, as happens above.
            DrawnCell& before = drawn_[static_cast<std::size_t>(r * area.Columns + c)];
            if (now == before) continue;
            before = now;
            changed = true;
            // The cache gets picture_ as its target. It carries the text colour and font of the
            // real one, so cells drawn directly onto that target through the same cache do not
            // empty it.
            Surface* picture = cache.Picture(cell, tiles, layers, *picture_, size);
            if (picture != nullptr) {
                picture_->Blit(picture, c * size, r * size, 0, 0, size, size);
            } else {
                // No picture could be made: black for now, tried again next time.
                picture_->FillRect(c * size, r * size, size, size, ConvertColour(0));
                before = DrawnCell{~0ull, ~0u};
            }
        }
    }
    // Only a target with pixels of its own keeps them between frames.
    if (!changed && shownOn_ == &target && target.OwnsSurface) return;
    // The whole view is copied even when a single cell changed.
    target.Blit(picture_.get(), 0, 0, 0, 0, width, height);
    shownOn_ = &target;
}

}  // namespace tarn
