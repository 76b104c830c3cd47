#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "gui/sound/midi_music.h"
#include "gui/sound/music_synthesizer.h"
#include "gui/sound/sound_host.h"
#include "gui/sound/wave_sound.h"
#include "platform/audio/audio_device.h"

namespace tarn {

// The listener of the three-dimensional sound model. Effects play
// unpositioned, so these values are kept and have no audible effect.
struct SoundListener {
    float Position[3] = {0, 0, 0};
    float DistanceFactor = 1.0f;
    float RolloffFactor = 1.0f;
    float DopplerFactor = 1.0f;
};

// The sound state of the display: the device, the five play channels, the
// current music and the lists that own every wave sound and MIDI music.
class DisplaySound {
public:
    static constexpr int kPlayChannels = 5;
    static constexpr std::uint32_t kMonitorIntervalMs = 2000;
    // The format of the primary buffer: 22050 Hz, 8 bits, mono PCM.
    static AudioFormat PrimaryFormat() { return AudioFormat{22050, SampleType::U8, 1}; }

    // --- steps of the display's start-up and shut-down ---
    // Remembers the host and the flags, then opens the device. No device is no
    // failure: sound is switched off and the program runs silent.
    bool Startup(SoundHost& host, bool musicEnabled, bool soundEnabled, bool captureEnabled);
    // Stops the music and the play channels.
    void StopPlayback();
    // Frees every wave sound and MIDI music.
    void FreeObjects();
    // Releases the synthesiser and the device and forgets the host.
    void ReleaseDevice();
    void Shutdown() {
        StopPlayback();
        FreeObjects();
        ReleaseDevice();
    }

    // The activation step of the window: on deactivation the current music
    // keeps its position and stops; on activation it plays on from there.
    void Activate(bool active);
    // The music monitor timer's callback.
    void MonitorTick();

    // --- state ---
    bool SoundEnabled() const { return SoundOn; }
    bool MusicEnabled() const { return MusicOn; }
    bool Initialised() const { return Host && Host->Initialised(); }
    MidiMusic* CurrentMusic() const { return Current; }
    std::uint32_t ResumePosition() const { return Resume; }
    const SoundListener& Listener() const { return ListenerSettings; }
    AudioDevice* Device() const { return OutputDevice.get(); }
    // The voice of a play channel (0 when empty) and the last slot used.
    std::uint64_t ChannelVoice(int slot) const {
        return Channels.at(static_cast<std::size_t>(slot));
    }
    int LastChannel() const { return LastSlot; }
    std::size_t WaveCount() const { return Waves.size(); }
    std::size_t MidiCount() const { return Midis.size(); }
    // Why the device or the synthesiser could not be opened, if so.
    const std::string& LastProblem() const { return Problem; }

    // Brings the headless device's mixing up to date with its clock.
    void UpdateDevice();

    // --- used by WaveSound and MidiMusic ---
    WaveSound* LoadWave(const std::string& fileName);
    void DestroyWave(WaveSound* sound);
    bool PlayWave(WaveSound& sound);
    void StopSounds();

    MidiMusic* LoadMidi(const std::string& fileName);
    void DestroyMidi(MidiMusic* music);
    bool PlayMusic(MidiMusic& music, std::uint32_t fromMilliseconds, bool restartWhenCurrent);
    void StopMusic();
    // The position of the current music in milliseconds, when it can be asked.
    std::optional<std::uint32_t> MusicPosition() const;
    // Whether the current music has played to its end, when it can be asked.
    std::optional<bool> MusicStopped() const;

private:
    bool StartSynth(MidiMusic& music, std::uint32_t fromMilliseconds);

    SoundHost* Host = nullptr;
    bool SoundOn = false;
    bool MusicOn = false;
    bool CaptureOn = false;
    SoundListener ListenerSettings;
    std::unique_ptr<AudioDevice> OutputDevice;
    std::unique_ptr<MusicSynthesizer> Synth;
    // The music the synthesiser plays, when it plays one.
    const MidiMusic* SynthMusic = nullptr;
    std::array<std::uint64_t, kPlayChannels> Channels{};
    int LastSlot = 0;
    MidiMusic* Current = nullptr;
    std::uint32_t Resume = 0;
    std::uint32_t NextDeviceId = 1;
    std::list<std::unique_ptr<WaveSound>> Waves;
    std::list<std::unique_ptr<MidiMusic>> Midis;
    std::string Problem;
};

// The one sound system of the process.
DisplaySound& Sound();

}  // namespace tarn
