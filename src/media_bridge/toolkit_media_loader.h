#pragma once

#include <cstdint>

#include "database/export/tile_picture.h"
#include "database/media_loader.h"

namespace tarn {

class ImageResource;
class ImageSurface;
class MidiMusic;
class WaveSound;

// The loaded media of a wav resource: a wave sound of the display's list,
// destroyed with the resource's media (unless the display has been shut
// down since, which freed it already).
class LoadedWave : public LoadedMedia {
public:
    explicit LoadedWave(WaveSound* sound);
    ~LoadedWave() override;
    LoadedWave(const LoadedWave&) = delete;
    LoadedWave& operator=(const LoadedWave&) = delete;
    // The sound, or none once the display that made it has shut down.
    WaveSound* Sound() const;

private:
    WaveSound* Wave;
    std::uint64_t Session;
};

// The loaded media of a midi resource.
class LoadedMidi : public LoadedMedia {
public:
    explicit LoadedMidi(MidiMusic* music);
    ~LoadedMidi() override;
    LoadedMidi(const LoadedMidi&) = delete;
    LoadedMidi& operator=(const LoadedMidi&) = delete;
    MidiMusic* Music() const;

private:
    MidiMusic* Midi;
    std::uint64_t Session;
};

// The loaded media of an image resource: a picture of the display's surface list.
class LoadedImage : public LoadedMedia, public TilePicture {
public:
    explicit LoadedImage(ImageSurface* image);
    ~LoadedImage() override;
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;
    ImageSurface* Image() const;

    // The picture as the export's tile image (size and average colours).
    int PictureWidth() const override;
    int PictureHeight() const override;
    bool AverageColour(int x, int y, int width, int height, int& red, int& green,
                       int& blue) override;

private:
    ImageSurface* Picture;
    std::uint64_t Session;
};

// The loaded picture of an image resource as the export's tile picture; null
// when the resource holds no picture, or its display has shut down since.
TilePicture* ToolkitTilePicture(const ImageResource& image);

// Loads the media of resources through the toolkit: LoadWave, LoadMidi and
// the image loaders. Needs the toolkit sound installed (InstallToolkitSound).
class ToolkitMediaLoader : public MediaLoader {
public:
    std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const override;
    std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const override;
    std::unique_ptr<LoadedMedia> LoadImage(const std::string& path,
                                           ImageFileKind kind) const override;
};

// The loaded objects of a resource's media, or none (nothing loaded, another
// kind, or the display shut down since).
WaveSound* LoadedWaveSound(const LoadedMedia* media);
MidiMusic* LoadedMidiMusic(const LoadedMedia* media);
ImageSurface* LoadedImageSurface(const LoadedMedia* media);

}  // namespace tarn
