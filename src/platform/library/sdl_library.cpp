#include "platform/library/sdl_library.h"

#include "platform/library/shared_library.h"

namespace tarn::platform {

namespace {

struct LoadedSdl {
    std::unique_ptr<SdlLibrary> Table;
    std::string Error;
};

const LoadedSdl& Loaded() {
    static const LoadedSdl loaded = [] {
        LoadedSdl result;
        result.Table = SdlLibrary::Open(TARN_SDL2_SONAME, result.Error);
        return result;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<SdlLibrary> SdlLibrary::Open(const std::string& name, std::string& error) {
    auto library = SharedLibrary::Open(name, error);
    if (!library) return nullptr;
    auto table = std::make_unique<SdlLibrary>();
#define TARN_SDL_RESOLVE(function) \
    if (!library->Resolve(#function, table->function, error)) return nullptr;
    TARN_SDL_FUNCTIONS(TARN_SDL_RESOLVE)
#undef TARN_SDL_RESOLVE
    return table;
}

const SdlLibrary* SdlLibrary::Load() {
    return Loaded().Table.get();
}

const std::string& SdlLibrary::LoadError() {
    return Loaded().Error;
}

}  // namespace tarn::platform
