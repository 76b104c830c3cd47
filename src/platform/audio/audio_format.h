#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

// Sample encodings the mixer and the converter understand.
enum class SampleType { U8, S16, S32, F32 };

// Layout of interleaved PCM audio: rate, sample encoding and channel count.
struct AudioFormat {
    int SampleRate = 22050;
    SampleType Type = SampleType::U8;
    int Channels = 1;

    int BytesPerSample() const;
    int BytesPerFrame() const { return BytesPerSample() * Channels; }
    // The byte value (repeated) that encodes silence in this format.
    std::uint8_t SilenceByte() const { return Type == SampleType::U8 ? 0x80 : 0x00; }
    bool operator==(const AudioFormat&) const = default;
};

// The SDL_AudioFormat code of a sample type.
std::uint16_t ToSdlAudioFormat(SampleType type);

}  // namespace tarn
