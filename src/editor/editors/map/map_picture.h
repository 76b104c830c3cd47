#pragma once

#include <memory>
#include <string>

#include "database/records/map_resource.h"
#include "editor/editors/map/map_drawing.h"
#include "gui/core/surface.h"

namespace tarn {

class MapResource;
class Surface;

// The whole map as the editor's view draws it, every cell at cellPixels
// (tiles from tiles, keyed layers transparent, the overlays of the layers
// shown); none when a surface of that size cannot be made.
std::unique_ptr<Surface> RenderMapPicture(const MapResource& map, Surface* tiles,
                                          const MapLayers& layers, int cellPixels);

// The largest cell size a whole-map picture can have: 5000 by 5000 pixels,
// twice the editor's own size, keeps the picture's memory within reason.
inline constexpr int kLargestPictureCell = 100;

// Writes picture as an 8-bit RGB PNG file at path; on failure no file is left
// and why says what went wrong.
bool WritePicturePng(const Surface& picture, const std::string& path, std::string& why);

}  // namespace tarn
