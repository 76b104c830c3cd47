/*
 * Finds the picture that map tiles are drawn from and takes it again later from a remembered
 * resource, giving null at the first link that is absent.
 */
#include "editor/editors/map/tile_image.h"

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "editor/framework/editor_context.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

const ImageResource* FindTileImage(const EditorContext& context) {
    const auto* options = FindGameOptions(context.Database());
    if (options == nullptr) return nullptr;
    const auto* image = context.Find<ImageResource>(options->TileImage, ResourceType::Image);
    if (image == nullptr || LoadedImageSurface(image->Media()) == nullptr) return nullptr;
    return image;
}

Surface* TileSurfaceOf(const EditorContext& context, const ImageResource* image) {
    // The remembered pointer may dangle once its resource is deleted, so Holds must confirm it
    // before Media() follows it.
    if (image == nullptr || !context.Holds(image)) return nullptr;
    return LoadedImageSurface(image->Media());
}

}  // namespace tarn
