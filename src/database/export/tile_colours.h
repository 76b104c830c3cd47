#pragma once

namespace tarn {

class GameDatabase;
class ImageResource;
class OptionsResource;
class TilePicture;

// Edge of one square tile of the tile image, in pixels.
inline constexpr int kTileSize = 50;
// Tiles per row of the tile image.
inline constexpr int kTilesPerRow = 3;

// The image resource the options name as TileImage; null when there is none.
ImageResource* FindTileImage(const GameDatabase& database, const OptionsResource& options);
// The loaded picture of an image resource when its media implement
// TilePicture; null when nothing is loaded or the media cannot be measured.
TilePicture* LoadedTilePicture(const ImageResource& image);

// Sizes the options' tile table to the picture (3 tiles per 50-pixel row,
// plus entry 0 for "no tile") and sets entries 1 onwards to the average
// colours of the picture's squares, row by row. Entry 0 keeps its colour.
// False when a colour cannot be computed or the table cannot be sized.
bool CalculateTileColours(OptionsResource& options, TilePicture& picture);

}  // namespace tarn
