#pragma once

#include <cstdint>

#include "gui/sound/sound_host.h"

namespace tarn::test {

// A host for the sound system alone: a manual clock, an activation flag, a
// monitor timer flag and a headless device on that clock (or none).
class FakeSoundHost : public SoundHost {
public:
    bool Initialised() const override { return IsInitialised; }
    bool Active() const override { return IsActive; }
    bool StartMonitorTimer(std::uint32_t intervalMs) override {
        TimerInterval = intervalMs;
        TimerOn = true;
        return true;
    }
    void StopMonitorTimer() override { TimerOn = false; }
    bool MonitorTimerRunning() const override { return TimerOn; }
    std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat& format) override {
        if (!HasDevice) return nullptr;
        auto device = std::make_unique<HeadlessAudioDevice>(format, [this] { return NowMs; });
        Headless = device.get();
        return device;
    }

    bool IsInitialised = true;
    bool IsActive = true;
    bool HasDevice = true;
    bool TimerOn = false;
    std::uint32_t TimerInterval = 0;
    std::uint64_t NowMs = 0;
    HeadlessAudioDevice* Headless = nullptr;
};

}  // namespace tarn::test
