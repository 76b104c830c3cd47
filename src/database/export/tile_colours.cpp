/*
 * Finds the tile image and its loaded picture, then fills the options' tile table with one average
 * colour per square. The table is sized first, since the loop takes its bounds from it.
 */
#include "database/export/tile_colours.h"

#include <cstdint>
#include <limits>

#include "database/export/tile_picture.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"

namespace tarn {

ImageResource* FindTileImage(const GameDatabase& database, const OptionsResource& options) {
    return dynamic_cast<ImageResource*>(database.Find(options.TileImage));
}

TilePicture* LoadedTilePicture(const ImageResource& image) {
    return dynamic_cast<TilePicture*>(image.Media());
}

bool CalculateTileColours(OptionsResource& options, TilePicture& picture) {
    const int height = picture.PictureHeight();
    if (height < 0) return false;
    // A picture so tall that its tiles could not be numbered in 16 bits.
    const long long count = static_cast<long long>(kTilesPerRow) * (height / kTileSize) + 1;
    // Only whole rows count: height 120 gives 120 / 50 = 2 rows and 3 * 2 + 1 = 7 entries. Below
    // 50 only entry 0 remains and the loop does nothing.
    if (count > std::numeric_limits<std::uint16_t>::max()) return false;
    if (options.TileCount() != count && !options.ResizeTileTable(static_cast<std::uint16_t>(count)))
        return false;
    for (std::size_t i = 1; i < options.TileTable.size(); ++i) {
        // Entry 5 has offset 4, so column 1 and row 1: x = 50, y = 50.
        const int x = static_cast<int>((i - 1) % kTilesPerRow) * kTileSize;
        const int y = static_cast<int>((i - 1) / kTilesPerRow) * kTileSize;
        int red = 0;
        int green = 0;
        int blue = 0;
        if (!picture.AverageColour(x, y, kTileSize, kTileSize, red, green, blue)) return false;
        TileEntry& entry = options.TileTable[i];
        entry.Red = static_cast<std::uint8_t>(red);
        entry.Green = static_cast<std::uint8_t>(green);
        entry.Blue = static_cast<std::uint8_t>(blue);
    }
    return true;
}

}  // namespace tarn
