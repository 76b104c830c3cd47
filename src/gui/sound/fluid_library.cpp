/*
 * Defines the FluidSynth function table from the list in the header.
 */
#include "gui/sound/fluid_library.h"

#include "system/shared_library.h"

namespace tarn {

TARN_DEFINE_LIBRARY_TABLE(FluidLibrary, TARN_FLUID_FUNCTIONS, TARN_FLUIDSYNTH_SONAME)

}  // namespace tarn
