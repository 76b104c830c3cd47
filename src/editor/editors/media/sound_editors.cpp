/*
 * Plays the loaded MIDI music or wave sound when the base class calls Act; without a loaded one
 * nothing is played.
 */
#include "editor/editors/media/sound_editors.h"

#include "database/records/media_resource.h"
#include "gui/sound/midi_music.h"
#include "gui/sound/wave_sound.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

void MidiEditor::Act() {
    if (MidiMusic* music = LoadedMidiMusic(Media().Media())) music->Play();
}

void WavEditor::Act() {
    if (WaveSound* sound = LoadedWaveSound(Media().Media())) sound->Play();
}

}  // namespace tarn
