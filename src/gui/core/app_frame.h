// The application frame: start-up and shut-down of the display, the main loop
// that empties the message queue and composes one frame per pass, the window
// procedure, the fatal-error path and the pointer.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/display.h"
#include "platform/window/platform_window.h"

namespace tarn {

// Opens the window on the given back end (instance) and builds the display.
// Returns the Screen (the back buffer when no control tree is installed), or
// none on failure, leaving the partial state for ShutdownDisplay.
Surface* InitDisplay(platform::PlatformWindow* instance, const std::string& title,
                     const std::string& palBitmapName, int width, int height, int bitDepth,
                     bool systemMemory, const std::string& shadeFileName,
                     const std::string& alphaFileName, bool musicEnabled, bool soundEnabled,
                     bool captureEnabled);
// Releases everything and resets every member; safe to call twice.
void ShutdownDisplay();
// Pumps and draws until shut down or a fatal error was requested; then shuts
// down and shows a pending fatal message.
void RunMainLoop();
// Dispatches every pending message, then composes and presents one frame.
bool PumpFrame();
// One frame: the tree, the post-frame handler, the pointer, the fade, the present.
bool ComposeFrame();
// Only while initialised: record the message and make the main loop stop.
void RequestFatalExit(const std::string& message);
void SetPostFrameHandler(PostFrameHandler handler);
void SetMessageHook(MessageHook hook);
void ShowCursor();
void HideCursor();
// Sets the pointer image and hot-spot offset (null: no pointer drawn).
void SetPointerImage(Surface* image, int hotSpotX, int hotSpotY);

// Pointer confinement during a drag (a frame rectangle), and its release.
void ConfinePointer(int x, int y, int width, int height);
void ReleasePointer();
// Whether a key (virtual-key number, e.g. platform::kKeyShift) is held now.
bool KeyHeld(uint32_t virtualKey);
// Milliseconds of the platform clock (the virtual clock on the headless back end).
uint32_t TickCount();

// The window procedure: turns one platform message into toolkit events.
intptr_t WindowProcedure(platform::PlatformWindow* window, const platform::WindowMessage& message);

// Fixed texts.
inline constexpr const char* kDrawErrorMessage =
    "There was an error drawing to the screen-- the program will now terminate.";
inline constexpr const char* kDefaultMessageBoxCaption = "Error";

}  // namespace tarn
