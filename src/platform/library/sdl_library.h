// SDL2, opened on first use: the window and audio back ends reach SDL only
// through this table, so a process that never opens either never maps it.
#pragma once

#include <SDL.h>

#include "system/shared_library.h"

// Every SDL function the program calls. A new call site adds its function here.
#define TARN_SDL_FUNCTIONS(X)    \
    X(SDL_AudioStreamAvailable)  \
    X(SDL_AudioStreamClear)      \
    X(SDL_AudioStreamFlush)      \
    X(SDL_AudioStreamGet)        \
    X(SDL_AudioStreamPut)        \
    X(SDL_CloseAudioDevice)      \
    X(SDL_CreateRenderer)        \
    X(SDL_CreateTexture)         \
    X(SDL_CreateWindow)          \
    X(SDL_Delay)                 \
    X(SDL_DestroyRenderer)       \
    X(SDL_DestroyTexture)        \
    X(SDL_DestroyWindow)         \
    X(SDL_FreeAudioStream)       \
    X(SDL_GetClipboardText)      \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetError)              \
    X(SDL_GetMouseState)         \
    X(SDL_HasClipboardText)      \
    X(SDL_InitSubSystem)         \
    X(SDL_MixAudioFormat)        \
    X(SDL_NewAudioStream)        \
    X(SDL_OpenAudioDevice)       \
    X(SDL_PauseAudioDevice)      \
    X(SDL_PollEvent)             \
    X(SDL_QuitSubSystem)         \
    X(SDL_RenderClear)           \
    X(SDL_RenderCopy)            \
    X(SDL_RenderLogicalToWindow) \
    X(SDL_RenderPresent)         \
    X(SDL_RenderSetLogicalSize)  \
    X(SDL_RenderWindowToLogical) \
    X(SDL_SetClipboardText)      \
    X(SDL_SetHint)               \
    X(SDL_SetRenderDrawColor)    \
    X(SDL_SetWindowMouseRect)    \
    X(SDL_ShowCursor)            \
    X(SDL_ShowSimpleMessageBox)  \
    X(SDL_StartTextInput)        \
    X(SDL_StopTextInput)         \
    X(SDL_UpdateTexture)         \
    X(SDL_WaitEventTimeout)      \
    X(SDL_free)

namespace tarn::platform {

// The SDL functions, each typed by its declaration in SDL's headers.
struct SdlLibrary {
    TARN_LIBRARY_TABLE_MEMBERS(SdlLibrary, TARN_SDL_FUNCTIONS)
};

}  // namespace tarn::platform
