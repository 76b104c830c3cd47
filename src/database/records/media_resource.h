#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "database/media_loader.h"
#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

class MediaPathResolver;

// Common base of the resources that stand for a media file in the game's
// media directory. Only the file name is stored; the loaded media live from a
// successful LoadMedia to the next one or the resource's destruction.
class MediaResource : public Resource {
public:
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;

    // Releases what was loaded before, then loads the file named by FileName
    // from mediaDirectory through loader. True with nothing loaded when
    // FileName is absent; false (nothing loaded) when the file cannot be
    // loaded. Defined with the media path rule in database/media/.
    bool LoadMedia(const MediaLoader& loader, const std::string& mediaDirectory);
    // The same through resolver, which keeps its directory listings: one
    // resolver for many files lists each directory once.
    bool LoadMedia(const MediaLoader& loader, const std::string& mediaDirectory,
                   MediaPathResolver& resolver);

    // The loaded media, or null.
    LoadedMedia* Media() const { return media_.get(); }
    void SetMedia(std::unique_ptr<LoadedMedia> media) { media_ = std::move(media); }
    void ReleaseMedia() { media_.reset(); }

    // File name inside the media directory; absent in a new resource.
    std::optional<std::string> FileName;

protected:
    // Creates this kind's media object from a resolved path.
    virtual std::unique_ptr<LoadedMedia> LoadFrom(const MediaLoader& loader,
                                                  const std::string& path) const = 0;
    // Reads the FileName field (an empty string reads back as an empty name).
    bool ReadFileName(ByteReader& reader);

private:
    std::unique_ptr<LoadedMedia> media_;
};

// The two kinds whose forms are the name and file name only.
class SoundMediaResource : public MediaResource {
public:
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.NullableText("FileName", s.FileName);
    }

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
};

// A sound effect (WAV file).
class WavResource : public SoundMediaResource {
public:
    ResourceType GetType() const override { return ResourceType::Wav; }

protected:
    std::unique_ptr<LoadedMedia> LoadFrom(const MediaLoader& loader,
                                          const std::string& path) const override {
        return loader.LoadWave(path);
    }
};

// A piece of music (MIDI file).
class MidiResource : public SoundMediaResource {
public:
    ResourceType GetType() const override { return ResourceType::Midi; }

protected:
    std::unique_ptr<LoadedMedia> LoadFrom(const MediaLoader& loader,
                                          const std::string& path) const override {
        return loader.LoadMidi(path);
    }
};

// A picture (bitmap or JPEG file). Its stored forms begin with ImageKind.
class ImageResource : public MediaResource {
public:
    static constexpr std::uint8_t kBitmap = 0;
    static constexpr std::uint8_t kJpeg = 1;

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Image; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Number("ImageKind", s.ImageKind);
        v.Name(s);
        v.NullableText("FileName", s.FileName);
    }

    std::uint8_t ImageKind = kBitmap;

protected:
    std::unique_ptr<LoadedMedia> LoadFrom(const MediaLoader& loader,
                                          const std::string& path) const override {
        return loader.LoadImage(path,
                                ImageKind == kJpeg ? ImageFileKind::Jpeg : ImageFileKind::Bitmap);
    }
};

}  // namespace tarn
