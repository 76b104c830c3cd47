#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/core/sound_hooks.h"
#include "gui/core/timer.h"
#include "gui/sound/sound_host.h"

namespace tarn {

// Plugs the sound library into the toolkit: the start-up, shut-down and
// activation steps of the display, the monitor as a toolkit Timer, and the
// audio device that suits the window back end (the headless window's virtual
// clock drives a headless device; a real window gets the SDL device).
class ToolkitSound : public SoundSystem, public SoundHost {
public:
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>(const AudioFormat&)>;

    // --- the toolkit's hooks ---
    bool StartUp() override;
    void StopAll() override;
    void FreeAll() override;
    void Release() override;
    void Activation(bool active) override;

    // --- what the sound system asks of the toolkit ---
    bool Initialised() const override;
    bool Active() const override;
    bool StartMonitorTimer(std::uint32_t intervalMs) override;
    void StopMonitorTimer() override;
    bool MonitorTimerRunning() const override;
    std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat& format) override;

    // Replaces the choice of device (tests: no device at all); none restores it.
    void SetDeviceFactory(DeviceFactory factory) { Factory = std::move(factory); }
    // The monitor timer while it exists.
    Timer* MonitorTimer() const;
    // Counts the display's shut-downs: media loaded before one are gone.
    std::uint64_t Session() const { return Sessions; }

private:
    static void MonitorCallback(Timer* timer);

    Timer* Monitor = nullptr;
    DeviceFactory Factory;
    std::uint64_t Sessions = 1;
};

// The one instance, installed into the toolkit by InstallToolkitSound.
ToolkitSound& TheToolkitSound();
// Installs the sound library's steps into the display; call before InitDisplay.
void InstallToolkitSound();

}  // namespace tarn
