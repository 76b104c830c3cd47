// The platform layer under the toolkit: one window with its message queue,
// timers, pointer, presentation of the finished frame and the platform's own
// message box. Two back ends implement it: SdlWindow (real use) and
// HeadlessWindow (tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/window/socket_notice.h"
#include "platform/window/window_message.h"

namespace tarn::platform {

// What the back buffer looks like; the toolkit detects its pixel format from it.
struct BackBufferFormat {
    uint32_t BitCount = 32;  // bits per pixel; 8 or less means a palette format
    uint32_t RedMask = 0;
    uint32_t GreenMask = 0;
    uint32_t BlueMask = 0;
    bool Rgb = true;  // false for a format that is neither RGB nor palette
};

// Standard description for one of the toolkit's depths (8, 15, 16, 24, 32).
BackBufferFormat StandardBackBufferFormat(int depth);

using PaletteEntries = std::array<uint8_t, 768>;  // 256 x red, green, blue

// A finished frame handed to Present: device pixels in the toolkit's layouts
// (8: palette index; 15: 5-5-5; 16: 5-6-5; 24: B,G,R bytes; 32: B,G,R,x bytes).
struct FrameView {
    const uint8_t* Pixels = nullptr;
    int Pitch = 0;
    int Width = 0;
    int Height = 0;
    int BitDepth = 32;
    const PaletteEntries* Palette = nullptr;  // 8-bit only
};

enum class PresentResult { Ok, Lost, Failed };

// How a wait for the next message ended.
enum class WaitResult {
    Ready,     // a message may be waiting (or a timer fell due): pump now
    TimedOut,  // the time given passed with nothing to pump
    Never,     // nothing can ever arrive: a back end with no input left to give
};

struct PointerRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Opens the window of width x height frame pixels. Fails when no display
    // can be opened.
    virtual bool Open(const std::string& title, int width, int height) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The format of the back buffer the window can show for a requested depth.
    virtual BackBufferFormat DescribeBackBuffer(int requestedDepth) const = 0;

    // Removes the next pending message; false when the queue is empty.
    virtual bool PeekMessage(WindowMessage& message) = 0;
    virtual void PostMessage(const WindowMessage& message) = 0;
    // Sleeps until a message arrives, a timer falls due or a watched socket
    // has something to report, for at most timeoutMs: an idle loop waits here
    // instead of drawing frames nobody needs. A back end that cannot wait
    // answers Ready at once, which keeps the loop polling.
    virtual WaitResult WaitMessage(uint32_t timeoutMs) {
        (void)timeoutMs;
        return WaitResult::Ready;
    }

    // A repeating timer: a kMessageTimer with Param1 = id every intervalMs.
    // Starting an id that runs already restarts it with the new period.
    virtual bool StartTimer(uint32_t id, uint32_t intervalMs) = 0;
    virtual void StopTimer(uint32_t id) = 0;
    virtual uint32_t TickCount() const = 0;  // milliseconds

    // Pointer in frame coordinates.
    virtual void GetPointerPosition(int& x, int& y) const = 0;
    // Confines the pointer to a frame rectangle; null releases it.
    virtual void ConfinePointer(const PointerRect* rect) = 0;
    virtual void HidePlatformPointer() = 0;
    // Whether a key (virtual-key number) is held right now.
    virtual bool IsKeyDown(uint32_t virtualKey) const = 0;

    // Shows a frame. Lost means the window's surfaces were lost and must be
    // restored (RestoreSurfaces) before presenting again.
    virtual PresentResult Present(const FrameView& frame) = 0;
    virtual bool SurfacesLost() const = 0;
    virtual bool RestoreSurfaces() = 0;

    // The platform's modal message box (start-up and fatal messages); falls
    // back to standard error when it cannot be shown.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;

    // Watches a socket while messages are pumped, in the main loop and in
    // every nested modal loop alike: notices of the requested kSocketEvent*
    // bits (socket_notice.h) arrive as `message` with Param1 = the socket and
    // Param2 = PackSocketNotice(event, error). At most one notice per socket
    // is delivered per pass of the pump (a pass ends when PeekMessage finds
    // the queue empty). events 0 stops watching and drops the socket's
    // notices still queued. False when the window is not open.
    virtual bool SelectSocket(int socket, uint32_t message, uint32_t events) = 0;

    // The desktop's clipboard, for back ends that have one (the headless one
    // has none, so text areas keep their own). Set returns false when the
    // text could not be placed; Get returns false when there is no text.
    virtual bool SetClipboardText(const std::string& text) {
        (void)text;
        return false;
    }
    virtual bool GetClipboardText(std::string& text) const {
        (void)text;
        return false;
    }
};

}  // namespace tarn::platform
