#include "gui/sound/fluid_library.h"

#include "system/shared_library.h"

namespace tarn {

std::unique_ptr<FluidLibrary> FluidLibrary::Open(const std::string& name, std::string& error) {
    auto library = system::SharedLibrary::Open(name, error);
    if (!library) return nullptr;
    auto table = std::make_unique<FluidLibrary>();
#define TARN_FLUID_RESOLVE(function) \
    if (!library->Resolve(#function, table->function, error)) return nullptr;
    TARN_FLUID_FUNCTIONS(TARN_FLUID_RESOLVE)
#undef TARN_FLUID_RESOLVE
    return table;
}

const FluidLibrary* FluidLibrary::Load() {
    return system::ProcessLibraryTable<FluidLibrary>::Get(TARN_FLUIDSYNTH_SONAME).Functions.get();
}

const std::string& FluidLibrary::LoadError() {
    return system::ProcessLibraryTable<FluidLibrary>::Get(TARN_FLUIDSYNTH_SONAME).Error;
}

}  // namespace tarn
