#pragma once

namespace tarn {

class EditorContext;
class ImageResource;
class Surface;

// The tile image maps are drawn with: the image resource named by the
// options' TileImage, when the options, that image resource and its loaded
// picture all exist; none otherwise.
const ImageResource* FindTileImage(const EditorContext& context);

// The picture of a tile image found earlier, taken afresh: none once the
// resource has left the database or holds no picture (never a released one).
Surface* TileSurfaceOf(const EditorContext& context, const ImageResource* image);

}  // namespace tarn
