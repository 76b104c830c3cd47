#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/audio_format.h"

struct _SDL_AudioStream;

namespace tarn {

namespace platform {
struct SdlLibrary;
}

// Converts a whole block of samples between formats (rate, encoding, channels)
// with SDL's converter. Returns none when SDL cannot convert between the two.
std::optional<std::vector<std::uint8_t>> ConvertAudio(const AudioFormat& from,
                                                      std::span<const std::uint8_t> samples,
                                                      const AudioFormat& to);

// Streaming conversion for a source that produces audio piece by piece
// (the synthesiser): put input, take what is ready.
class AudioStreamConverter {
public:
    AudioStreamConverter(const AudioFormat& from, const AudioFormat& to);
    ~AudioStreamConverter();
    AudioStreamConverter(const AudioStreamConverter&) = delete;
    AudioStreamConverter& operator=(const AudioStreamConverter&) = delete;

    bool Valid() const { return Stream != nullptr; }
    bool Put(std::span<const std::uint8_t> input);
    // Bytes of converted output that are ready.
    std::size_t Available() const;
    // Takes up to out.size() bytes; returns how many were written.
    std::size_t Take(std::span<std::uint8_t> out);
    // Marks the end of the input so the last frames become available.
    bool Flush();
    void Clear();

private:
    const platform::SdlLibrary* Sdl = nullptr;
    _SDL_AudioStream* Stream = nullptr;
};

}  // namespace tarn
