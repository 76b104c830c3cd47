#pragma once

#include <memory>
#include <string>

namespace tarn {

// A media file loaded into memory (a wave sound, a MIDI piece, a picture).
// The toolkit side derives its own objects from it, so the resources can own
// them without the database depending on the toolkit.
class LoadedMedia {
public:
    virtual ~LoadedMedia() = default;
};

enum class ImageFileKind { Bitmap = 0, Jpeg = 1 };

// Creates loaded media from a resolved file path; null when the file cannot
// be loaded. Implemented on the toolkit side, installed by whoever wires the
// program (editor, command line, tests).
class MediaLoader {
public:
    virtual ~MediaLoader() = default;
    virtual std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const = 0;
    virtual std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const = 0;
    virtual std::unique_ptr<LoadedMedia> LoadImage(const std::string& path,
                                                   ImageFileKind kind) const = 0;
};

}  // namespace tarn
