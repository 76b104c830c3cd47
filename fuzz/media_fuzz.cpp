// A media resource's file is loaded from whatever the media directory holds
// under its name: a regular file of arbitrary bytes, a directory, a FIFO, a
// device behind a link, or nothing (an empty name, the directory itself).
// The first byte picks the kind (bitmap, JPEG, wav, midi), the second what
// the file is; the rest are a regular file's bytes. The load and the export's
// measure must come back, without an exception, and anything but a regular
// file must fail.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/export/file_measure.h"
#include "database/media/media_path.h"
#include "database/media/regular_file.h"
#include "database/records/media_resource.h"
#include "gui/core/bmp_decoder.h"
#include "gui/core/jpeg_decoder.h"
#include "gui/sound/midi_file.h"
#include "gui/sound/wave_file.h"

namespace {

namespace fs = std::filesystem;

enum Situation : std::uint8_t { kFile, kDirectory, kFifo, kEmptyName, kZeros, kLinkToFile, kCount };

// The decoders the toolkit's loader uses, without a display to put them in.
class DecodingLoader : public tarn::MediaLoader {
public:
    std::unique_ptr<tarn::LoadedMedia> LoadWave(const std::string& path) const override {
        std::vector<std::uint8_t> bytes;
        tarn::WaveData wave;
        std::string error;
        if (!tarn::ReadRegularFile(path, bytes) || !tarn::ReadWave(bytes, wave, error))
            return nullptr;
        return std::make_unique<tarn::LoadedMedia>();
    }
    std::unique_ptr<tarn::LoadedMedia> LoadMidi(const std::string& path) const override {
        std::vector<std::uint8_t> bytes;
        tarn::MidiTimeline timeline;
        std::string error;
        if (!tarn::ReadRegularFile(path, bytes) || !timeline.Read(bytes, error)) return nullptr;
        return std::make_unique<tarn::LoadedMedia>();
    }
    std::unique_ptr<tarn::LoadedMedia> LoadImage(const std::string& path,
                                                 tarn::ImageFileKind kind) const override {
        const auto image = kind == tarn::ImageFileKind::Jpeg ? tarn::DecodeJpegFile(path)
                                                             : tarn::DecodeBmpFile(path);
        if (!image) return nullptr;
        return std::make_unique<tarn::LoadedMedia>();
    }
};

// The media directory, relative to the working directory as media
// directories are; made once, emptied before every input, removed at exit.
class ScratchMediaDirectory {
public:
    ScratchMediaDirectory() : name_(".fuzz-media-" + std::to_string(::getpid())) {
        fs::create_directories(name_);
    }
    ~ScratchMediaDirectory() {
        std::error_code ignored;
        fs::remove_all(name_, ignored);
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

const std::string& MediaDirectory() {
    static const ScratchMediaDirectory directory;
    return directory.Name();
}

std::unique_ptr<tarn::MediaResource> MakeResource(std::uint8_t kind) {
    switch (kind % 4) {
        case 0:
        case 1: {
            auto image = std::make_unique<tarn::ImageResource>();
            image->ImageKind =
                kind % 4 == 1 ? tarn::ImageResource::kJpeg : tarn::ImageResource::kBitmap;
            return image;
        }
        case 2:
            return std::make_unique<tarn::WavResource>();
        default:
            return std::make_unique<tarn::MidiResource>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t kind = data[0];
    const auto situation = static_cast<Situation>(data[1] % kCount);
    const std::span<const std::uint8_t> bytes(data + 2, size - 2);

    const std::string& directory = MediaDirectory();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored))
        fs::remove_all(entry.path(), ignored);
    const fs::path file = fs::path(directory) / "media";
    switch (situation) {
        case kFile:
        case kLinkToFile: {
            std::ofstream out(situation == kFile ? file : fs::path(directory) / "real",
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (situation == kLinkToFile) fs::create_symlink("real", file, ignored);
            break;
        }
        case kDirectory:
            fs::create_directories(file / "inside", ignored);
            break;
        case kFifo:
            if (::mkfifo(file.c_str(), 0600) != 0) return 0;
            break;
        case kZeros:
            fs::create_symlink("/dev/zero", file, ignored);
            break;
        default:
            break;
    }

    auto resource = MakeResource(kind);
    resource->FileName = situation == kEmptyName ? "" : "media";
    static const DecodingLoader loader;
    const bool loaded = resource->LoadMedia(loader, directory);
    const bool regular = situation == kFile || situation == kLinkToFile;
    if (loaded != (resource->Media() != nullptr)) std::abort();
    if (loaded && !regular) std::abort();

    const tarn::MediaPath path = tarn::ResolveMediaPath(directory, *resource->FileName);
    if (path.Ok && tarn::MeasureFile(path.Path).has_value() != regular) std::abort();
    return 0;
}
