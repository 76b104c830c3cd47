// Feeds arbitrary bytes to the WAV reader, and what it accepts to the
// conversion into the device format, as LoadWave does.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gui/sound/wave_file.h"
#include "platform/audio/audio_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarn::WaveData wave;
    std::string error;
    if (!tarn::ReadWave(std::span(data, size), wave, error)) return 0;
    auto format = tarn::PlayableFormat(wave.Format);
    if (!format) return 0;
    // Keep each run short: the converter's cost grows with the rate ratio.
    if (wave.Samples.size() > 1 << 16) return 0;
    auto converted = tarn::ConvertAudio(*format, wave.Samples,
                                        tarn::AudioFormat{22050, tarn::SampleType::U8, 1});
    if (converted) {
        volatile std::uint8_t sink = 0;
        for (std::uint8_t b : *converted) sink = sink ^ b;
    }
    return 0;
}
