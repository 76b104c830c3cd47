// The application frame: start-up and shut-down of the display, the main loop
// that empties the message queue and composes one frame per pass, the window
// procedure, the fatal-error path and the pointer.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/display.h"
#include "platform/window/platform_window.h"

namespace tarn {

// What the display is made with.
struct DisplayOptions {
    std::string Title{};      // the window title, also the message boxes' caption
    std::string PalBitmap{};  // the palette bitmap of 8-bit displays; empty for none
    int Width = 800;
    int Height = 600;
    int BitDepth = 16;  // requested; the window may give another
    bool SystemMemory = true;
    std::string ShadeFile{};  // the 8-bit shade and blend table files
    std::string AlphaFile{};
    bool Music = false;
    bool Sound = false;
    bool Capture = false;
};

// Opens the window on the given back end (instance) and builds the display.
// Returns the Screen (the back buffer when no control tree is installed), or
// none on failure, leaving the partial state for ShutdownDisplay.
Surface* InitDisplay(platform::PlatformWindow* instance, const DisplayOptions& options);
// Releases everything and resets every member; safe to call twice.
void ShutdownDisplay();
// Pumps and draws until shut down or a fatal error was requested; then shuts
// down and shows a pending fatal message. While nothing changes it sleeps
// until the next message or due timer instead of drawing the same frame. A close request (the quit
// message) runs the close request handler, or shuts down when there is none.
void RunMainLoop();
// One pass of a modal wait: when nothing changed since the frame on screen
// (no message, no control to repaint, no frame requested) it first sleeps
// until the window has a message or a timer falls due; then it dispatches
// every pending message and composes and presents a frame if anything
// changed. False when the toolkit stopped, the frame failed, a close of the
// window is pending or nothing can ever answer the wait (NothingCanAnswer):
// every modal wait (a loop of PumpFrame) ends on false, as its Cancel would,
// so that the main loop can run the close.
bool PumpFrame();
// The next pass draws a frame whatever changed, and does not wait first
// (progress of a long operation, pixels drawn straight onto the screen).
void RequestFrame();
// Whether the last PumpFrame ended because its window can never deliver
// another message (a headless window with no input left): the modal wait
// that called it ends with its Cancel.
bool NothingCanAnswer();
// Says on standard error which question a modal wait gave up on.
void ReportUnanswered(const std::string& question);
// Whether a close of the window waits for the main loop.
bool ClosePending();
// One frame: the tree, the post-frame handler, the pointer, the fade, the present.
bool ComposeFrame();
// Only while initialised: record the message and make the main loop stop.
void RequestFatalExit(const std::string& message);
void SetPostFrameHandler(PostFrameHandler handler);
void SetMessageHook(MessageHook hook);
// What a close request runs at the main loop's level (an application that
// asks about unsaved work first); none shuts down.
void SetCloseRequestHandler(CloseRequestHandler handler);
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
