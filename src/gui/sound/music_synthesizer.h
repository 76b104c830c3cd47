#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/sound/midi_file.h"
#include "platform/audio/audio_conversion.h"
#include "platform/audio/audio_mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace tarn {

struct FluidLibrary;

// A MIDI file read into memory and checked, ready for the synthesiser.
struct MidiSong {
    std::vector<std::uint8_t> Bytes;
    MidiTimeline Timeline;
};

// The General MIDI synthesiser behind the music: one player at a time,
// rendered into the device's mixer as its continuous source. Every member
// that touches the player must be called with the mixer locked (the
// synthesiser is rendered on the device's thread).
class MusicSynthesizer : public AudioSource {
public:
    // Creates the synthesiser at the device's rate with the system's default
    // General MIDI soundfont; none, with a reason, when either is missing.
    static std::unique_ptr<MusicSynthesizer> Create(const AudioFormat& deviceFormat,
                                                    std::string& error);
    ~MusicSynthesizer() override;

    // Plays a song from a position in milliseconds (0 = its start).
    bool Start(std::shared_ptr<const MidiSong> song, double fromMilliseconds);
    void Stop();
    bool Playing() const;
    // Whether the current song has played to its end (or none was started).
    bool Finished() const;
    // Milliseconds into the current song, from the audio actually rendered.
    double PositionMilliseconds() const;

    void Render(std::span<std::uint8_t> out) override;

private:
    MusicSynthesizer(const AudioFormat& deviceFormat, const FluidLibrary& fluid);
    double RenderedPosition() const;

    const FluidLibrary* Fluid;
    AudioFormat DeviceFormat;
    AudioFormat SynthFormat;
    _fluid_hashtable_t* Settings = nullptr;
    _fluid_synth_t* Synth = nullptr;
    _fluid_player_t* Player = nullptr;
    std::shared_ptr<const MidiSong> Song;
    double StartMilliseconds = 0;
    std::uint64_t FramesRendered = 0;
    AudioStreamConverter Converter;
    std::vector<float> SynthBuffer;
    std::vector<std::uint8_t> Converted;
};

}  // namespace tarn
