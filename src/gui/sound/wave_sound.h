#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_format.h"
#include "platform/audio/audio_mixer.h"

namespace tarn {

// A sound effect loaded from a WAV file. Buffer holds the whole sample,
// converted to the device's format, or none when the program runs silent.
// Wave sounds belong to the sound system's wave list.
class WaveSound {
public:
    static constexpr int kTypeId = 20;
    int TypeId() const { return kTypeId; }

    // Plays the sound once from its start on the next of the five play channels.
    bool Play();

    std::uint32_t Tag = 0;
    std::string FileName;
    SampleData Buffer;
    // The format the file itself has.
    AudioFormat FileFormat;
};

// Creates a wave sound from a WAV file; none when the toolkit is not running
// or the file cannot be read. Succeeds without a buffer when sound is off.
WaveSound* LoadWave(const std::string& fileName);
// Unlinks the sound from the wave list and deletes it; others are ignored.
void DestroyWave(WaveSound* sound);
// Stops and releases every play channel.
void StopSounds();

}  // namespace tarn
