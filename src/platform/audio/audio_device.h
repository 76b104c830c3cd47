#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/audio_mixer.h"

namespace tarn {

// One open output device and the mixer that feeds it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    const AudioFormat& Format() const { return DeviceMixer.Format(); }
    AudioMixer& Mixer() { return DeviceMixer; }
    const AudioMixer& Mixer() const { return DeviceMixer; }

    // Brings mixing up to date with the device's clock. A real device mixes on
    // its own thread and needs nothing; the headless device mixes here.
    virtual void Update() {}

protected:
    explicit AudioDevice(const AudioFormat& format) : DeviceMixer(format) {}

private:
    AudioMixer DeviceMixer;
};

// Opens the default output device of SDL in exactly the given format (SDL
// converts to the hardware's). Returns none, with a reason, when there is none.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const AudioFormat& format,
                                                std::string* error = nullptr);

// A device without hardware: it mixes on a clock of milliseconds that the
// caller supplies (the virtual clock of the headless platform) and keeps every
// byte it mixed.
class HeadlessAudioDevice : public AudioDevice {
public:
    using Clock = std::function<std::uint64_t()>;
    HeadlessAudioDevice(const AudioFormat& format, Clock clock);

    void Update() override;
    // Mixes a further span of time regardless of the clock.
    void MixMilliseconds(std::uint64_t milliseconds);

    const std::vector<std::uint8_t>& Recording() const { return Mixed; }
    std::size_t RecordedFrames() const { return Mixed.size() / Format().BytesPerFrame(); }
    void ClearRecording() { Mixed.clear(); }

private:
    void MixFrames(std::uint64_t frames);

    Clock Now;
    std::uint64_t StartMs = 0;
    std::uint64_t ExtraMs = 0;
    std::uint64_t FramesMixed = 0;
    std::vector<std::uint8_t> Mixed;
};

}  // namespace tarn
