// FluidSynth, opened the first time music is synthesised: a process that
// plays no music never maps the synthesiser or the libraries it pulls in.
#pragma once

#include <fluidsynth.h>

#include "system/shared_library.h"

// Every FluidSynth function the program calls. A new call site adds its function here.
#define TARN_FLUID_FUNCTIONS(X)           \
    X(delete_fluid_player)                \
    X(delete_fluid_settings)              \
    X(delete_fluid_synth)                 \
    X(fluid_free)                         \
    X(fluid_player_add_mem)               \
    X(fluid_player_get_status)            \
    X(fluid_player_play)                  \
    X(fluid_player_seek)                  \
    X(fluid_player_set_playback_callback) \
    X(fluid_player_stop)                  \
    X(fluid_set_log_function)             \
    X(fluid_settings_dupstr)              \
    X(fluid_settings_setint)              \
    X(fluid_settings_setnum)              \
    X(fluid_settings_setstr)              \
    X(fluid_synth_all_sounds_off)         \
    X(fluid_synth_handle_midi_event)      \
    X(fluid_synth_sfload)                 \
    X(fluid_synth_system_reset)           \
    X(fluid_synth_write_float)            \
    X(new_fluid_player)                   \
    X(new_fluid_settings)                 \
    X(new_fluid_synth)

namespace tarn {

// The FluidSynth functions, each typed by its declaration in the synthesiser's headers.
struct FluidLibrary {
    TARN_LIBRARY_TABLE_MEMBERS(FluidLibrary, TARN_FLUID_FUNCTIONS)
};

}  // namespace tarn
