/*
 * Mixes audio into memory, producing as many frames as an injected clock or an explicit request
 * says have elapsed. Both routes end in MixFrames, which appends to Mixed and advances
 * FramesMixed, the total Update subtracts to find what is still owed.
 */
#include <algorithm>

#include "platform/audio/audio_device.h"

namespace tarn {

HeadlessAudioDevice::HeadlessAudioDevice(const AudioFormat& format, Clock clock)
    : AudioDevice(format), Now(std::move(clock)) {
    if (Now) StartMs = Now();
}

void HeadlessAudioDevice::Update() {
    if (!Now) return;
    // A clock that steps back behind StartMs would wrap the unsigned subtraction below.
    std::uint64_t now = std::max(Now(), StartMs);
    std::uint64_t due =
        (now - StartMs + ExtraMs) * static_cast<std::uint64_t>(Format().SampleRate) / 1000;
    if (due > FramesMixed) MixFrames(due - FramesMixed);
}

void HeadlessAudioDevice::MixMilliseconds(std::uint64_t milliseconds) {
    Update();
    // Subtracting rounded-down totals carries fractions over: at 22050 Hz, twenty 1 ms requests
    // yield 441 frames, not 440.
    std::uint64_t before = ExtraMs * static_cast<std::uint64_t>(Format().SampleRate) / 1000;
    ExtraMs += milliseconds;
    std::uint64_t after = ExtraMs * static_cast<std::uint64_t>(Format().SampleRate) / 1000;
    MixFrames(after - before);
}

void HeadlessAudioDevice::MixFrames(std::uint64_t frames) {
    const std::size_t frameBytes = static_cast<std::size_t>(Format().BytesPerFrame());
    // Mix in blocks the size a device callback would see.
    constexpr std::uint64_t kBlock = 512;
    while (frames > 0) {
        std::uint64_t n = std::min(frames, kBlock);
        std::size_t old = Mixed.size();
        Mixed.resize(old + n * frameBytes);
        Mixer().Mix(std::span(Mixed).subspan(old));
        FramesMixed += n;
        frames -= n;
    }
}

}  // namespace tarn
