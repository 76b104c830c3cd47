#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/audio_format.h"

namespace tarn {

// A continuous source of audio in the mixer's format (the music synthesiser).
// Render is called with the mixer locked, on whichever thread mixes.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills the whole of out with audio in the mixer's format.
    virtual void Render(std::span<std::uint8_t> out) = 0;
};

using SampleData = std::shared_ptr<const std::vector<std::uint8_t>>;
using VoiceId = std::uint64_t;

// Mixes one-shot samples (already in the mixer's format) and at most one
// continuous source into output blocks. Every member locks the mixer; callers
// that must change a source's state between two mixes hold Lock() around it.
class AudioMixer {
public:
    explicit AudioMixer(const AudioFormat& format);

    const AudioFormat& Format() const { return MixFormat; }
    std::unique_lock<std::recursive_mutex> Lock() const;

    // Starts a sample from its beginning; it plays once. Returns its voice id (never 0).
    VoiceId StartVoice(SampleData samples);
    // Cuts a voice off; unknown or finished voices are ignored.
    void StopVoice(VoiceId voice);
    bool VoicePlaying(VoiceId voice) const;
    std::size_t PlayingVoices() const;

    // The continuous source, or none. The mixer does not own it.
    void SetSource(AudioSource* source);
    AudioSource* Source() const;

    // Mixes the next out.size() bytes (whole frames) of output.
    void Mix(std::span<std::uint8_t> out);

private:
    struct Voice {
        VoiceId Id = 0;
        SampleData Samples;
        std::size_t Position = 0;
    };

    AudioFormat MixFormat;
    mutable std::recursive_mutex Mutex;
    std::vector<Voice> Voices;
    AudioSource* ContinuousSource = nullptr;
    VoiceId NextVoiceId = 1;
    std::vector<std::uint8_t> Scratch;
};

}  // namespace tarn
