#include "platform/library/sdl_library.h"

#include "system/shared_library.h"

namespace tarn::platform {

std::unique_ptr<SdlLibrary> SdlLibrary::Open(const std::string& name, std::string& error) {
    auto library = system::SharedLibrary::Open(name, error);
    if (!library) return nullptr;
    auto table = std::make_unique<SdlLibrary>();
#define TARN_SDL_RESOLVE(function) \
    if (!library->Resolve(#function, table->function, error)) return nullptr;
    TARN_SDL_FUNCTIONS(TARN_SDL_RESOLVE)
#undef TARN_SDL_RESOLVE
    return table;
}

const SdlLibrary* SdlLibrary::Load() {
    return system::ProcessLibraryTable<SdlLibrary>::Get(TARN_SDL2_SONAME).Functions.get();
}

const std::string& SdlLibrary::LoadError() {
    return system::ProcessLibraryTable<SdlLibrary>::Get(TARN_SDL2_SONAME).Error;
}

}  // namespace tarn::platform
