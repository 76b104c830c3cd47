/*
 * Lower-cases both parts before resolving, so "Game" and "Hit.WAV" are looked up as "game" and
 * "hit.wav"; a refused pair still yields a joined path.
 */
#include "database/export/measured_media_paths.h"

#include "database/export/export_paths.h"
#include "database/records/resource_name.h"

namespace tarn {

MeasuredPath MeasuredMediaPaths::Resolve(std::string_view gameId, std::string_view fileName) {
    const std::string directory = LowerAscii(gameId);
    const std::string name = LowerAscii(fileName);
    const MediaPath path = resolver_.Resolve(directory, name);
    MeasuredPath result;
    result.Allowed = path.Ok;
    result.Path = path.Ok ? path.Path : BuiltPath(directory, name);
    return result;
}

}  // namespace tarn
