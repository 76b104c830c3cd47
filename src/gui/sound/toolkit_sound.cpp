/*
 * Connects the display and the sound system in both directions. The display's start-up, stop,
 * free, release and activation steps are passed on to Sound(), which in turn gets its timer and
 * audio device from here. The timer belongs to the display's list and Monitor merely points at it,
 * so the pointer is looked up in that list before use.
 */
#include "gui/sound/toolkit_sound.h"

#include <algorithm>

#include "gui/core/display.h"
#include "gui/sound/display_sound.h"
#include "platform/window/headless_window.h"

namespace tarn {

ToolkitSound& TheToolkitSound() {
    static ToolkitSound sound;
    return sound;
}

void InstallToolkitSound() {
    InstallSoundSystem(&TheToolkitSound());
}

bool ToolkitSound::StartUp() {
    Display& d = GetDisplay();
    Monitor = nullptr;
    bool ok = Sound().Startup(*this, d.MusicEnabled, d.SoundEnabled, d.CaptureEnabled);
    // The toolkit's flags follow what the sound start-up made of them.
    d.SoundEnabled = Sound().SoundEnabled();
    // Cleared whatever the start-up returned, after the requested value has been handed to it.
    d.CaptureEnabled = false;
    return ok;
}

void ToolkitSound::StopAll() {
    Sound().StopPlayback();
}

void ToolkitSound::FreeAll() {
    Sound().FreeObjects();
    // The display's timer list is freed with the other lists.
    Monitor = nullptr;
}

void ToolkitSound::Release() {
    Sound().ReleaseDevice();
    Monitor = nullptr;
    // Lets a holder of media compare the number it saw at loading with Session() to tell that a
    // release came between.
    ++Sessions;
}

void ToolkitSound::Activation(bool active) {
    Sound().Activate(active);
}

bool ToolkitSound::Initialised() const {
    return GetDisplay().Initialised;
}

bool ToolkitSound::Active() const {
    return GetDisplay().Active;
}

bool ToolkitSound::StartMonitorTimer(std::uint32_t intervalMs) {
    // At most one monitor runs; a second request succeeds but keeps the interval of the first.
    if (MonitorTimer()) return true;
    Monitor = CreateTimer(intervalMs, &ToolkitSound::MonitorCallback);
    return Monitor != nullptr;
}

void ToolkitSound::StopMonitorTimer() {
    if (Timer* timer = MonitorTimer()) DestroyTimer(timer);
    Monitor = nullptr;
}

bool ToolkitSound::MonitorTimerRunning() const {
    return MonitorTimer() != nullptr;
}

Timer* ToolkitSound::MonitorTimer() const {
    if (!Monitor) return nullptr;
    // Only a timer still in the display's list is ours to touch.
    const auto& timers = GetDisplay().Timers;
    // Compares addresses without following Monitor, which may point at a timer that has already
    // been deleted.
    bool listed =
        std::any_of(timers.begin(), timers.end(),
                    [this](const std::unique_ptr<Timer>& t) { return t.get() == Monitor; });
    return listed ? Monitor : nullptr;
}

void ToolkitSound::MonitorCallback(Timer*) {
    Sound().MonitorTick();
}

std::unique_ptr<AudioDevice> ToolkitSound::OpenAudioDevice(const AudioFormat& format) {
    // An installed factory decides alone: when it returns none, there is no fallback to the
    // devices below.
    if (Factory) return Factory(format);
    auto* headless = dynamic_cast<platform::HeadlessWindow*>(GetDisplay().Instance);
    if (headless) {
        // The device's clock captures the bare window pointer, so the window must outlive any use
        // of that clock.
        return std::make_unique<HeadlessAudioDevice>(
            format, [headless] { return static_cast<std::uint64_t>(headless->TickCount()); });
    }
    return OpenSdlAudioDevice(format);
}

}  // namespace tarn
