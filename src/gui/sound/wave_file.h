#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"

namespace tarn {

// The format record of a "fmt " chunk, with the extra bytes non-PCM formats carry.
struct WaveFormatRecord {
    std::uint16_t FormatTag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SamplesPerSec = 0;
    std::uint32_t AvgBytesPerSec = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t BitsPerSample = 0;
    std::vector<std::uint8_t> Extra;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// What a WAV file holds: its format and its sample bytes (a view into the file).
struct WaveData {
    WaveFormatRecord Format;
    std::span<const std::uint8_t> Samples;
};

// Walks the RIFF structure of a WAV file held in memory: form type "WAVE", a
// "fmt " chunk of at least 16 bytes (plus the extra-size field and extra bytes
// for non-PCM formats) and the "data" chunk. Returns false with a reason when
// the file is not such a file or ends before the data chunk does.
bool ReadWave(std::span<const std::uint8_t> file, WaveData& wave, std::string& error);

// The sample layout of a format record, when the mixer can play it
// (integer PCM of 8, 16 or 32 bits, or 32-bit float; plain or extensible).
std::optional<AudioFormat> PlayableFormat(const WaveFormatRecord& format);

}  // namespace tarn
