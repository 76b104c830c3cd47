/*
 * Plays wave effects and MIDI music through one output device. Effects take turns on a ring of
 * mixer voices, while music comes from a synthesiser that is created for the first piece needing
 * it and then set as the mixer's source. Current is the chosen piece and SynthMusic the one the
 * synthesiser was started with; they differ while music is switched off, the host is inactive or
 * there is no device. Voices and synthesiser playback are started, stopped and queried under the
 * mixer's lock.
 */
#include "gui/sound/display_sound.h"

#include <algorithm>
#include <cmath>

#include "database/media/regular_file.h"
#include "gui/sound/wave_file.h"
#include "platform/audio/audio_conversion.h"

namespace tarn {

DisplaySound& Sound() {
    static DisplaySound system;
    return system;
}

bool DisplaySound::Startup(SoundHost& host, bool musicEnabled, bool soundEnabled,
                           bool captureEnabled) {
    // Shutdown ends by clearing Host and the flags, so it has to run before the new values are
    // stored.
    Shutdown();
    Host = &host;
    MusicOn = musicEnabled;
    SoundOn = soundEnabled;
    // Capture is not offered on this platform: the request is dropped.
    CaptureOn = false;
    (void)captureEnabled;
    Channels.fill(0);
    LastSlot = 0;
    Problem.clear();
    // One device carries effects and music; without it the program runs silent.
    OutputDevice = host.OpenAudioDevice(PrimaryFormat());
    // MusicOn stays as requested: without a device PlayMusic still succeeds and keeps track of the
    // current piece.
    if (!OutputDevice) {
        SoundOn = false;
        Problem = "no audio device";
        return true;
    }
    if (SoundOn) {
        ListenerSettings = SoundListener{};
        ListenerSettings.DistanceFactor = 0.5f;
        ListenerSettings.RolloffFactor = 1.0f;
        ListenerSettings.DopplerFactor = 0.0f;
    }
    return true;
}

void DisplaySound::StopPlayback() {
    // Unlike StopMusic, this also takes effect when the host does not report itself initialised.
    // The lock is released before StopSounds takes it again.
    if (Current || SynthMusic) {
        if (OutputDevice) {
            UpdateDevice();
            auto lock = OutputDevice->Mixer().Lock();
            if (Synth) Synth->Stop();
        }
        SynthMusic = nullptr;
        Current = nullptr;
    }
    if (Host && Host->MonitorTimerRunning()) Host->StopMonitorTimer();
    StopSounds();
}

void DisplaySound::FreeObjects() {
    Waves.clear();
    Midis.clear();
    Current = nullptr;
    SynthMusic = nullptr;
}

void DisplaySound::ReleaseDevice() {
    // The mixer is given a plain pointer to the synthesiser, so the source is detached under the
    // lock before Synth is destroyed.
    if (OutputDevice) {
        auto lock = OutputDevice->Mixer().Lock();
        OutputDevice->Mixer().SetSource(nullptr);
    }
    Synth.reset();
    OutputDevice.reset();
    Host = nullptr;
    SoundOn = false;
    MusicOn = false;
    CaptureOn = false;
    Resume = 0;
    Channels.fill(0);
    LastSlot = 0;
    ListenerSettings = SoundListener{};
}

void DisplaySound::UpdateDevice() {
    if (OutputDevice) OutputDevice->Update();
}

// ---- effects ----

WaveSound* DisplaySound::LoadWave(const std::string& fileName) {
    if (!Initialised()) return nullptr;
    auto sound = std::make_unique<WaveSound>();
    sound->FileName = fileName;
    // With sound off the file is not even opened: the wave is listed without samples, and a
    // missing file is no failure.
    if (SoundOn) {
        std::vector<std::uint8_t> file;
        WaveData wave;
        std::string error;
        if (!ReadRegularFile(fileName, file) || !ReadWave(file, wave, error)) return nullptr;
        auto format = PlayableFormat(wave.Format);
        // At least one whole frame is required; 16-bit stereo, for example, needs 4 bytes.
        if (!format || wave.Samples.size() < static_cast<std::size_t>(format->BytesPerFrame()))
            return nullptr;
        auto converted = ConvertAudio(*format, wave.Samples, OutputDevice->Format());
        if (!converted) return nullptr;
        sound->FileFormat = *format;
        sound->Buffer = std::make_shared<const std::vector<std::uint8_t>>(std::move(*converted));
    }
    Waves.push_back(std::move(sound));
    return Waves.back().get();
}

void DisplaySound::DestroyWave(WaveSound* sound) {
    // Channels keep their own reference to the samples and play on.
    Waves.remove_if([sound](const std::unique_ptr<WaveSound>& s) { return s.get() == sound; });
}

bool DisplaySound::PlayWave(WaveSound& sound) {
    if (!SoundOn || !OutputDevice) return true;
    UpdateDevice();
    // LastSlot starts at 0, so effects use slots 1, 2, 3, 4, 0 and then 1 again: a sixth effect
    // cuts off the first if that is still playing.
    LastSlot = (LastSlot + 1) % kPlayChannels;
    auto& slot = Channels[static_cast<std::size_t>(LastSlot)];
    AudioMixer& mixer = OutputDevice->Mixer();
    auto lock = mixer.Lock();
    if (slot != 0) mixer.StopVoice(slot);
    slot = 0;
    // A wave without samples still takes its turn and leaves the slot empty.
    if (!sound.Buffer) return true;
    slot = mixer.StartVoice(sound.Buffer);
    return true;
}

void DisplaySound::StopSounds() {
    if (OutputDevice) {
        UpdateDevice();
        AudioMixer& mixer = OutputDevice->Mixer();
        auto lock = mixer.Lock();
        for (auto& slot : Channels)
            if (slot != 0) mixer.StopVoice(slot);
    }
    Channels.fill(0);
}

// ---- music ----

MidiMusic* DisplaySound::LoadMidi(const std::string& fileName) {
    if (!Initialised() || fileName.empty()) return nullptr;
    auto music = std::make_unique<MidiMusic>();
    music->FileName = fileName;
    auto song = std::make_shared<MidiSong>();
    std::string error;
    if (!ReadRegularFile(fileName, song->Bytes) || !song->Timeline.Read(song->Bytes, error))
        return nullptr;
    music->Song = std::move(song);
    music->DeviceId = NextDeviceId++;
    // After id 4294967295 the counter wraps to 0, which is skipped, so no music gets id 0.
    if (NextDeviceId == 0) NextDeviceId = 1;
    Midis.push_back(std::move(music));
    return Midis.back().get();
}

void DisplaySound::DestroyMidi(MidiMusic* music) {
    auto it =
        std::find_if(Midis.begin(), Midis.end(),
                     [music](const std::unique_ptr<MidiMusic>& m) { return m.get() == music; });
    if (it == Midis.end()) return;
    if (Current == music) StopMusic();
    if (SynthMusic == music) {
        auto lock = OutputDevice->Mixer().Lock();
        Synth->Stop();
        SynthMusic = nullptr;
    }
    Midis.erase(it);
}

bool DisplaySound::StartSynth(MidiMusic& music, std::uint32_t fromMilliseconds) {
    // A start exactly at the end is accepted, one beyond it is refused. The test comes before the
    // device check, so a bad position fails on a silent system too.
    if (!music.Song || fromMilliseconds > music.Song->Timeline.LengthMilliseconds()) return false;
    // Without a device the music plays to nobody, like the effects.
    if (!OutputDevice) return true;
    UpdateDevice();
    AudioMixer& mixer = OutputDevice->Mixer();
    if (!Synth) {
        // Loading the soundfont takes a moment: not while the device waits for the mixer.
        Synth = MusicSynthesizer::Create(OutputDevice->Format(), Problem);
        // Synth stays null after a failure, so the next start tries to create it again.
        if (!Synth) return false;
        mixer.SetSource(Synth.get());
    }
    auto lock = mixer.Lock();
    if (!Synth->Start(music.Song, fromMilliseconds)) return false;
    SynthMusic = &music;
    return true;
}

// Makes the piece current and, if music can sound now, starts it. The old piece is stopped first,
// so a failed start leaves no current music.
bool DisplaySound::PlayMusic(MidiMusic& music, std::uint32_t fromMilliseconds,
                             bool restartWhenCurrent) {
    if (!restartWhenCurrent && Current == &music) return true;
    StopMusic();
    // Otherwise the piece only becomes current: PlayFrom(5000) in an inactive window stores 5000
    // in Resume, and Activate(true) later starts it there.
    if (MusicOn && Host && Host->Active()) {
        if (!StartSynth(music, fromMilliseconds)) return false;
        if (!Host->MonitorTimerRunning()) Host->StartMonitorTimer(kMonitorIntervalMs);
    }
    Resume = fromMilliseconds;
    Current = &music;
    return true;
}

// Resume is left untouched, because Activate stores the position there before calling this.
void DisplaySound::StopMusic() {
    if (!Initialised()) return;
    if (Current && SynthMusic == Current && OutputDevice) {
        UpdateDevice();
        auto lock = OutputDevice->Mixer().Lock();
        Synth->Stop();
        SynthMusic = nullptr;
    }
    Current = nullptr;
    if (Host->MonitorTimerRunning()) Host->StopMonitorTimer();
}

std::optional<std::uint32_t> DisplaySound::MusicPosition() const {
    if (!Current || SynthMusic != Current || !OutputDevice) return std::nullopt;
    OutputDevice->Update();
    auto lock = OutputDevice->Mixer().Lock();
    // Whole milliseconds, never past the end of the piece: a position kept at
    // deactivation must be one PlayFrom accepts.
    double end = std::floor(Current->Song->Timeline.LengthMilliseconds());
    // For a length of 1234.7 ms, a position of 1234.6 rounds to 1235, which StartSynth would
    // refuse; the limit makes it 1234.
    return static_cast<std::uint32_t>(std::min(std::round(Synth->PositionMilliseconds()), end));
}

std::optional<bool> DisplaySound::MusicStopped() const {
    if (!Current) return std::nullopt;
    // Music that was never started on the synthesiser is stopped.
    if (SynthMusic != Current || !OutputDevice) return true;
    OutputDevice->Update();
    auto lock = OutputDevice->Mixer().Lock();
    return Synth->Finished();
}

void DisplaySound::MonitorTick() {
    if (!Current) {
        if (Host && Host->MonitorTimerRunning()) Host->StopMonitorTimer();
        return;
    }
    // The end is noticed only on a tick, so a looping piece can pause for up to about one monitor
    // interval before it repeats.
    if (!Current->Loop) return;
    auto stopped = MusicStopped();
    if (stopped && *stopped) {
        MidiMusic* music = Current;
        // Play returns at once for the piece that is already current, so Current must be cleared
        // first; the local pointer keeps the piece at hand.
        StopMusic();
        music->Play();
    }
}

void DisplaySound::Activate(bool active) {
    if (!Current) return;
    if (!active) {
        // No position is available when the synthesiser is not playing the piece; the earlier
        // Resume then stays valid.
        if (auto position = MusicPosition()) Resume = *position;
        MidiMusic* music = Current;
        StopMusic();
        // StopMusic cleared Current; it is put back so that the next activation knows what to
        // resume.
        Current = music;
    } else {
        // PlayMusic asks the host whether it is active, so the host must already report that when
        // this is called, or nothing sounds.
        Current->PlayFrom(Resume);
    }
}

// ---- the free functions and members of the toolkit's sound objects ----

bool WaveSound::Play() {
    return Sound().PlayWave(*this);
}
WaveSound* LoadWave(const std::string& fileName) {
    return Sound().LoadWave(fileName);
}
void DestroyWave(WaveSound* sound) {
    Sound().DestroyWave(sound);
}
void StopSounds() {
    Sound().StopSounds();
}

// Leaves a piece that is already current undisturbed, whereas PlayFrom always restarts it.
bool MidiMusic::Play() {
    return Sound().PlayMusic(*this, 0, false);
}
bool MidiMusic::PlayFrom(std::uint32_t milliseconds) {
    return Sound().PlayMusic(*this, milliseconds, true);
}
MidiMusic* LoadMidi(const std::string& fileName) {
    return Sound().LoadMidi(fileName);
}
void StopMusic() {
    Sound().StopMusic();
}
void DestroyMidi(MidiMusic* music) {
    Sound().DestroyMidi(music);
}

}  // namespace tarn
