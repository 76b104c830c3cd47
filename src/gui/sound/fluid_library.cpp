#include "gui/sound/fluid_library.h"

#include "platform/library/shared_library.h"

namespace tarn {

namespace {

struct LoadedFluid {
    std::unique_ptr<FluidLibrary> Table;
    std::string Error;
};

const LoadedFluid& Loaded() {
    static const LoadedFluid loaded = [] {
        LoadedFluid result;
        result.Table = FluidLibrary::Open(TARN_FLUIDSYNTH_SONAME, result.Error);
        return result;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<FluidLibrary> FluidLibrary::Open(const std::string& name, std::string& error) {
    auto library = platform::SharedLibrary::Open(name, error);
    if (!library) return nullptr;
    auto table = std::make_unique<FluidLibrary>();
#define TARN_FLUID_RESOLVE(function) \
    if (!library->Resolve(#function, table->function, error)) return nullptr;
    TARN_FLUID_FUNCTIONS(TARN_FLUID_RESOLVE)
#undef TARN_FLUID_RESOLVE
    return table;
}

const FluidLibrary* FluidLibrary::Load() {
    return Loaded().Table.get();
}

const std::string& FluidLibrary::LoadError() {
    return Loaded().Error;
}

}  // namespace tarn
