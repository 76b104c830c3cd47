#include "database/media/media_path.h"
#include "database/records/media_resource.h"

namespace tarn {

bool MediaResource::LoadMedia(const MediaLoader& loader, const std::string& mediaDirectory) {
    MediaPathResolver resolver;
    return LoadMedia(loader, mediaDirectory, resolver);
}

bool MediaResource::LoadMedia(const MediaLoader& loader, const std::string& mediaDirectory,
                              MediaPathResolver& resolver) {
    ReleaseMedia();
    if (!FileName) return true;
    // Whatever a loader meets in a file (or in the memory it needs for it),
    // the outcome is this one resource's failed load, never the program's end.
    try {
        MediaPath path = resolver.Resolve(mediaDirectory, *FileName);
        if (!path.Ok) return false;
        std::unique_ptr<LoadedMedia> media = LoadFrom(loader, path.Path);
        if (!media) return false;
        SetMedia(std::move(media));
        return true;
    } catch (...) {
        ReleaseMedia();
        return false;
    }
}

}  // namespace tarn
