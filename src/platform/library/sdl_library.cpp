/*
 * Expands the SDL function list into the definitions behind SdlLibrary.
 */
#include "platform/library/sdl_library.h"

#include "system/shared_library.h"

namespace tarn::platform {

TARN_DEFINE_LIBRARY_TABLE(SdlLibrary, TARN_SDL_FUNCTIONS, TARN_SDL2_SONAME)

}  // namespace tarn::platform
