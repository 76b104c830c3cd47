#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/sound/music_synthesizer.h"

namespace tarn {

// A piece of MIDI music. DeviceId is non-zero while the file is open for the
// sequencer. MIDI music belongs to the sound system's MIDI list.
class MidiMusic {
public:
    static constexpr int kTypeId = 10;
    int TypeId() const { return kTypeId; }

    // Makes this the current music and plays it from the start; nothing
    // happens when it is the current music already.
    bool Play();
    // As Play, from a position in milliseconds, even when it is current.
    bool PlayFrom(std::uint32_t milliseconds);

    std::uint32_t Tag = 0;
    std::string FileName;
    // When 1, the music restarts whenever the monitor finds it stopped.
    int Loop = 0;
    std::uint32_t DeviceId = 0;
    std::shared_ptr<const MidiSong> Song;
};

// Creates MIDI music from a file; none when the toolkit is not running, the
// name is empty or the file is not a MIDI file that can be played.
MidiMusic* LoadMidi(const std::string& fileName);
// Stops the current music and forgets it.
void StopMusic();
// Unlinks the music from the MIDI list and deletes it (stopping it when it is
// current); others are ignored.
void DestroyMidi(MidiMusic* music);

}  // namespace tarn
