#include "gui/sound/music_synthesizer.h"

#include <algorithm>
#include <cstring>

#include "gui/sound/fluid_library.h"

namespace tarn {

namespace {

AudioFormat SynthOutputFormat(const AudioFormat& device) {
    return AudioFormat{device.SampleRate, SampleType::F32, 2};
}

// The synthesiser's own messages would go to the terminal; keep only errors.
void QuietFluidLog(const FluidLibrary& fluid) {
    static bool done = [&fluid] {
        fluid.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

constexpr int kPrimeFrames = 64;  // one block of the synthesiser

int DiscardEvent(void*, fluid_midi_event_t*) {
    return FLUID_OK;
}

}  // namespace

MusicSynthesizer::MusicSynthesizer(const AudioFormat& deviceFormat, const FluidLibrary& fluid)
    : Fluid(&fluid),
      DeviceFormat(deviceFormat),
      SynthFormat(SynthOutputFormat(deviceFormat)),
      Converter(SynthFormat, deviceFormat) {}

std::unique_ptr<MusicSynthesizer> MusicSynthesizer::Create(const AudioFormat& deviceFormat,
                                                           std::string& error) {
    const FluidLibrary* fluid = FluidLibrary::Load();
    if (fluid == nullptr) {
        error = FluidLibrary::LoadError();
        return nullptr;
    }
    QuietFluidLog(*fluid);
    std::unique_ptr<MusicSynthesizer> synth(new MusicSynthesizer(deviceFormat, *fluid));
    if (!synth->Converter.Valid()) {
        error = "the synthesiser's output cannot be converted to the device format";
        return nullptr;
    }
    synth->Settings = fluid->new_fluid_settings();
    if (!synth->Settings) {
        error = "cannot create the synthesiser settings";
        return nullptr;
    }
    fluid->fluid_settings_setnum(synth->Settings, "synth.sample-rate", deviceFormat.SampleRate);
    // The player follows the rendered samples, so positions follow what was heard.
    fluid->fluid_settings_setstr(synth->Settings, "player.timing-source", "sample");
    // The device has 8-bit samples: a louder synthesiser keeps the music above their noise.
    fluid->fluid_settings_setnum(synth->Settings, "synth.gain", 1.0);
    // Effects units would ring on after a stop; the sequencer stops dead.
    fluid->fluid_settings_setint(synth->Settings, "synth.reverb.active", 0);
    fluid->fluid_settings_setint(synth->Settings, "synth.chorus.active", 0);
    synth->Synth = fluid->new_fluid_synth(synth->Settings);
    if (!synth->Synth) {
        error = "cannot create the synthesiser";
        return nullptr;
    }
    char* soundfont = nullptr;
    if (fluid->fluid_settings_dupstr(synth->Settings, "synth.default-soundfont", &soundfont) !=
            FLUID_OK ||
        !soundfont) {
        error = "the system has no default soundfont";
        return nullptr;
    }
    std::string path = soundfont;
    fluid->fluid_free(soundfont);
    if (fluid->fluid_synth_sfload(synth->Synth, path.c_str(), 1) == FLUID_FAILED) {
        error = "cannot load the soundfont " + path;
        return nullptr;
    }
    return synth;
}

MusicSynthesizer::~MusicSynthesizer() {
    if (Player) Fluid->delete_fluid_player(Player);
    if (Synth) Fluid->delete_fluid_synth(Synth);
    if (Settings) Fluid->delete_fluid_settings(Settings);
}

bool MusicSynthesizer::Start(std::shared_ptr<const MidiSong> song, double fromMilliseconds) {
    Stop();
    if (!song || fromMilliseconds < 0 || fromMilliseconds > song->Timeline.LengthMilliseconds())
        return false;
    Fluid->fluid_synth_system_reset(Synth);
    Player = Fluid->new_fluid_player(Synth);
    if (!Player) return false;
    if (Fluid->fluid_player_add_mem(Player, song->Bytes.data(), song->Bytes.size()) != FLUID_OK ||
        Fluid->fluid_player_play(Player) != FLUID_OK) {
        Fluid->delete_fluid_player(Player);
        Player = nullptr;
        return false;
    }
    if (fromMilliseconds > 0) {
        // The player reads its file on its first block and only then accepts a
        // seek. Run that first block with the events thrown away (the seek sends
        // the program and controller changes before the position again), then seek.
        Fluid->fluid_player_set_playback_callback(Player, &DiscardEvent, nullptr);
        std::vector<float> primer(2 * kPrimeFrames);
        Fluid->fluid_synth_write_float(Synth, kPrimeFrames, primer.data(), 0, 2, primer.data(), 1,
                                       2);
        Fluid->fluid_player_set_playback_callback(Player, Fluid->fluid_synth_handle_midi_event,
                                                  Synth);
        auto tick = std::min(song->Timeline.MillisecondsToTick(fromMilliseconds),
                             song->Timeline.LengthTicks());
        if (Fluid->fluid_player_seek(
                Player, static_cast<int>(std::min<std::uint64_t>(tick, 0x7FFFFFFF))) != FLUID_OK) {
            Stop();
            return false;
        }
    }
    Song = std::move(song);
    StartMilliseconds = fromMilliseconds;
    FramesRendered = 0;
    Converter.Clear();
    return true;
}

void MusicSynthesizer::Stop() {
    if (Player) {
        Fluid->fluid_player_stop(Player);
        Fluid->delete_fluid_player(Player);
        Player = nullptr;
    }
    Song.reset();
    if (Synth) {
        // The voices are switched off by the next block the synthesiser renders;
        // render it here so nothing of them is heard when the next piece starts.
        Fluid->fluid_synth_all_sounds_off(Synth, -1);
        std::vector<float> scratch(2 * kPrimeFrames);
        Fluid->fluid_synth_write_float(Synth, kPrimeFrames, scratch.data(), 0, 2, scratch.data(), 1,
                                       2);
    }
}

bool MusicSynthesizer::Playing() const {
    return Player != nullptr;
}

double MusicSynthesizer::RenderedPosition() const {
    return StartMilliseconds +
           static_cast<double>(FramesRendered) * 1000.0 / SynthFormat.SampleRate;
}

bool MusicSynthesizer::Finished() const {
    // The player itself reports the end only after the last notes have died
    // away; the piece has ended when its last event has been played.
    return !Player || Fluid->fluid_player_get_status(Player) == FLUID_PLAYER_DONE ||
           RenderedPosition() >= Song->Timeline.LengthMilliseconds();
}

double MusicSynthesizer::PositionMilliseconds() const {
    if (!Song) return 0;
    return std::min(RenderedPosition(), Song->Timeline.LengthMilliseconds());
}

void MusicSynthesizer::Render(std::span<std::uint8_t> out) {
    if (!Player) return;
    const std::size_t frames = out.size() / static_cast<std::size_t>(DeviceFormat.BytesPerFrame());
    SynthBuffer.resize(frames * 2);
    Fluid->fluid_synth_write_float(Synth, static_cast<int>(frames), SynthBuffer.data(), 0, 2,
                                   SynthBuffer.data(), 1, 2);
    FramesRendered += frames;
    Converter.Put(std::span(reinterpret_cast<const std::uint8_t*>(SynthBuffer.data()),
                            SynthBuffer.size() * sizeof(float)));
    std::size_t ready = std::min(Converter.Available(), out.size());
    Converter.Take(out.first(ready));
}

}  // namespace tarn
