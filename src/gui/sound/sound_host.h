#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_device.h"

namespace tarn {

// What the sound layer needs of the toolkit around it: whether the toolkit
// is running and in the foreground, the repeating timer that monitors the
// music, and the audio device that suits the platform back end in use.
class SoundHost {
public:
    virtual ~SoundHost() = default;
    virtual bool Initialised() const = 0;
    virtual bool Active() const = 0;
    // The music monitor: calls DisplaySound::MonitorTick every intervalMs.
    virtual bool StartMonitorTimer(std::uint32_t intervalMs) = 0;
    virtual void StopMonitorTimer() = 0;
    virtual bool MonitorTimerRunning() const = 0;
    // The output device for this platform back end, or none when there is none.
    virtual std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat& format) = 0;
};

}  // namespace tarn
