/*
 * Wraps the toolkit's sounds, music and pictures in owning objects that a resource can hold as its
 * media. Each wrapper pairs a raw pointer with the sound session current at its construction and
 * hands the pointer out only while that session lasts. Its destructor goes through the same check,
 * so a wrapper that outlives the session frees nothing. The loader makes the wrappers, and the
 * free functions at the end lead from a media pointer back to the toolkit object.
 */
#include "media_bridge/toolkit_media_loader.h"

#include <algorithm>

#include "database/records/media_resource.h"
#include "gui/core/display.h"
#include "gui/core/image_surface.h"
#include "gui/sound/display_sound.h"
#include "gui/sound/toolkit_sound.h"

namespace tarn {

namespace {

std::uint64_t CurrentSession() {
    return TheToolkitSound().Session();
}

// Compares addresses without dereferencing surface, so it can be asked about a picture that is
// already gone.
bool InSurfaceList(const Surface* surface) {
    const auto& surfaces = GetDisplay().Surfaces;
    return std::any_of(surfaces.begin(), surfaces.end(),
                       [surface](const std::unique_ptr<Surface>& s) { return s.get() == surface; });
}

}  // namespace

LoadedWave::LoadedWave(WaveSound* sound) : Wave(sound), Session(CurrentSession()) {}
LoadedWave::~LoadedWave() {
    if (WaveSound* sound = Sound()) DestroyWave(sound);
}
WaveSound* LoadedWave::Sound() const {
    return Session == CurrentSession() ? Wave : nullptr;
}

LoadedMidi::LoadedMidi(MidiMusic* music) : Midi(music), Session(CurrentSession()) {}
LoadedMidi::~LoadedMidi() {
    if (MidiMusic* music = Music()) DestroyMidi(music);
}
MidiMusic* LoadedMidi::Music() const {
    return Session == CurrentSession() ? Midi : nullptr;
}

LoadedImage::LoadedImage(ImageSurface* image) : Picture(image), Session(CurrentSession()) {}
LoadedImage::~LoadedImage() {
    // Going through Image() means a picture that has left the surface list is not freed a second
    // time.
    if (ImageSurface* image = Image()) image->Free();
}
// The session alone does not decide here: a picture taken off the display's list during the same
// session also counts as gone. The list is not searched when the session differs.
ImageSurface* LoadedImage::Image() const {
    return Session == CurrentSession() && InSurfaceList(Picture) ? Picture : nullptr;
}

int LoadedImage::PictureWidth() const {
    const ImageSurface* image = Image();
    return image ? image->Width : 0;
}

int LoadedImage::PictureHeight() const {
    const ImageSurface* image = Image();
    return image ? image->Height : 0;
}

bool LoadedImage::AverageColour(int x, int y, int width, int height, int& red, int& green,
                                int& blue) {
    ImageSurface* image = Image();
    return image && image->AverageColour(x, y, width, height, red, green, blue);
}

// The result is the media object itself seen as a TilePicture, so the caller does not own it. Its
// methods check the picture again on each call.
TilePicture* ToolkitTilePicture(const ImageResource& image) {
    auto* loaded = dynamic_cast<LoadedImage*>(image.Media());
    return loaded && loaded->Image() ? loaded : nullptr;
}

std::unique_ptr<LoadedMedia> ToolkitMediaLoader::LoadWave(const std::string& path) const {
    // The tarn:: qualifier is needed, because inside this class the plain name finds the member
    // function instead.
    WaveSound* sound = tarn::LoadWave(path);
    if (!sound) return nullptr;
    return std::make_unique<LoadedWave>(sound);
}

std::unique_ptr<LoadedMedia> ToolkitMediaLoader::LoadMidi(const std::string& path) const {
    MidiMusic* music = tarn::LoadMidi(path);
    if (!music) return nullptr;
    return std::make_unique<LoadedMidi>(music);
}

std::unique_ptr<LoadedMedia> ToolkitMediaLoader::LoadImage(const std::string& path,
                                                           ImageFileKind kind) const {
    ImageSurface* image = LoadImageFile(path, kind == ImageFileKind::Jpeg);
    if (!image) return nullptr;
    return std::make_unique<LoadedImage>(image);
}

WaveSound* LoadedWaveSound(const LoadedMedia* media) {
    auto* wave = dynamic_cast<const LoadedWave*>(media);
    return wave ? wave->Sound() : nullptr;
}

MidiMusic* LoadedMidiMusic(const LoadedMedia* media) {
    auto* midi = dynamic_cast<const LoadedMidi*>(media);
    return midi ? midi->Music() : nullptr;
}

ImageSurface* LoadedImageSurface(const LoadedMedia* media) {
    auto* image = dynamic_cast<const LoadedImage*>(media);
    return image ? image->Image() : nullptr;
}

}  // namespace tarn
