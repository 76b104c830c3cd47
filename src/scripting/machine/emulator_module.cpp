// The emulator module's whole interface: its functions in one table. Taking
// their addresses here is also what links them (and what they need) in.
#include "scripting/machine/emulator_library.h"

extern "C" const tarn::EmulatorLibrary tarn_emulator_functions = {
    .Size = sizeof(tarn::EmulatorLibrary),
#define TARN_EMULATOR_ENTRY(name) .name = &::name,
    TARN_EMULATOR_FUNCTIONS(TARN_EMULATOR_ENTRY)
#undef TARN_EMULATOR_ENTRY
};
