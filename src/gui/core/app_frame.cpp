/*
 * Runs the display from opening the window to tearing it down, and turns queued platform messages
 * into control events and finished frames. InitDisplay comes first; then RunMainLoop, or PumpFrame
 * inside a modal wait, sleeps while nothing has changed, hands messages to WindowProcedure and
 * lets ComposeFrame draw. They share the Display from GetDisplay and a file-local idle state that
 * remembers what the last frame was drawn with. A quit message is only noted as pending, so nested
 * waits unwind before the main loop acts on it. Handlers may shut the display down, so the loops
 * test Initialised again after dispatching.
 */
#include "gui/core/app_frame.h"

#include <cstdio>

#include "gui/core/control_tree.h"
#include "gui/core/sound_hooks.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

using namespace platform;

// The modifier keys a key or character message carries.
uint32_t ModifiersOf(const WindowMessage& message) {
    return static_cast<uint32_t>(message.Param2) & kModifierStateMask;
}

// Left, right, middle for the button messages.
int ButtonOf(uint32_t message) {
    switch (message) {
        case kMessageRightDown:
        case kMessageRightUp:
            return 1;
        case kMessageMiddleDown:
        case kMessageMiddleUp:
            return 2;
        default:
            return 0;
    }
}

void DispatchTimer(uint32_t id) {
    Display& d = GetDisplay();
    for (auto& timer : d.Timers) {
        if (timer->Id == id && timer->Callback) {
            // The callback may destroy this timer: nothing of it is touched afterwards.
            Timer* target = timer.get();
            // Copied out because destroying the timer would also destroy the callable that is
            // still running.
            const TimerCallback callback = target->Callback;
            callback(target);
            // Leaves at once: the callback may have changed the list, so the loop's iterator can
            // no longer be used.
            return;
        }
    }
}

// What the frame on screen was drawn with, beyond the control tree: a frame
// drawn with the same is the same frame.
struct FrameInputs {
    // 15 means unfaded: ComposeFrame shades the screen only below it.
    int FadeLevel = 15;
    const Surface* Pointer = nullptr;
    int HotSpotX = 0;
    int HotSpotY = 0;
    int PointerX = 0;
    int PointerY = 0;
    bool PointerVisible = true;
    bool Active = false;

    // Compares each field, so a field added here also has to be filled in by CurrentFrameInputs,
    // which initialises by position.
    bool operator==(const FrameInputs&) const = default;
};

// The longest an idle loop sleeps before it looks again.
constexpr uint32_t kLongestIdleWaitMs = 1000;

// FrameRequested starts true so that a new display draws its first frame without waiting for a
// change.
struct IdleState {
    FrameInputs Shown;
    bool FrameRequested = true;
    bool NothingCanAnswer = false;
};

IdleState& Idle() {
    static IdleState state;
    return state;
}

FrameInputs CurrentFrameInputs() {
    const Display& d = GetDisplay();
    // The position stays 0, 0 while the pointer is hidden or there is no window, so moving a
    // hidden pointer does not by itself make the inputs differ.
    FrameInputs inputs{d.FadeLevel, d.CurrentPointer, d.HotSpotX, d.HotSpotY, 0,
                       0,           d.PointerVisible, d.Active};
    if (d.PointerVisible && d.Window != nullptr)
        d.Window->GetPointerPosition(inputs.PointerX, inputs.PointerY);
    return inputs;
}

// Whether the next frame could differ from the one on screen.
bool FrameWanted() {
    const Display& d = GetDisplay();
    const IdleState& idle = Idle();
    if (idle.FrameRequested) return true;
    // Without a control tree whatever was drawn onto the screen is shown;
    // nothing says when that changed.
    if (d.Tree == nullptr || !d.TreeStarted || d.Tree->NeedsRedraw()) return true;
    // Catches fades, activation and pointer changes, which the control tree is not asked about.
    return !(CurrentFrameInputs() == idle.Shown);
}

// Sleeps while nothing changed and nothing is pending.
WaitResult WaitWhileIdle() {
    Display& d = GetDisplay();
    // Ready without sleeping also when there is no window. Callers test only for Never; after any
    // other result they look at the queue and the frame again.
    if (d.Window == nullptr || FrameWanted()) return WaitResult::Ready;
    return d.Window->WaitMessage(kLongestIdleWaitMs);
}

}  // namespace

Surface* InitDisplay(PlatformWindow* instance, const DisplayOptions& options) {
    const std::string& title = options.Title;
    const int width = options.Width;
    const int height = options.Height;
    Display& d = GetDisplay();
    d.Instance = instance;
    d.CaptureEnabled = options.Capture;
    d.SoundEnabled = options.Sound;
    d.MusicEnabled = options.Music;
    // Clears what an earlier display left behind. Title, size and depth are stored after this call
    // because it resets the title and size; the instance and the sound, music and capture switches
    // survive it, so they may be set before.
    ShutdownDisplay();
    d.WindowTitle = title;
    d.Width = width;
    d.Height = height;
    d.RequestedDepth = options.BitDepth;
    d.SystemMemory = options.SystemMemory;
    // Cleared here and not in ShutdownDisplay, because RunMainLoop still reads the fatal message
    // after shutting down.
    d.FatalPending = false;
    d.FatalMessage.clear();
    if (instance == nullptr || width <= 0 || height <= 0) return nullptr;

    if (!instance->Open(title, width, height)) {
        instance->ShowMessageBox(title, "DirectDraw Init Failed. Error(1) ");
        return nullptr;
    }
    // Set only once Open has succeeded, so ShutdownDisplay closes no window that failed to open.
    d.Window = instance;
    d.Active = true;
    instance->HidePlatformPointer();

    int code = 0;
    if (!InitGraphics(options.PalBitmap, options.ShadeFile, options.AlphaFile, code)) {
        // A non-zero code is torn down and reported here. With code 0 the caller just gets null,
        // without a message box, and the partial state stays.
        if (code != 0) {
            ShutdownDisplay();
            char text[64];
            std::snprintf(text, sizeof text, "DirectDraw Init Failed. Error(%d) ", code);
            instance->ShowMessageBox(title, text);
        }
        return nullptr;
    }
    return d.Screen;
}

// Users go before what they use: the tree's screen before the surfaces, timers while the window
// can still stop them, sounds before their device. Each step tests its pointer or flag, which is
// what makes a second call harmless.
void ShutdownDisplay() {
    Display& d = GetDisplay();
    // 1. Clear the screen.
    if (d.Primary) ClearScreen();
    // 2. The control tree.
    if (d.Tree != nullptr && d.TreeStarted && d.Screen != nullptr && d.Screen != d.BackBuffer.get())
        d.Tree->DestroyScreen();
    // Dropped before the surfaces and the back buffer are freed, since it may point at one of
    // them.
    d.Screen = nullptr;
    // 3. Music and play channels.
    if (d.Sound != nullptr && d.SoundStarted) d.Sound->StopAll();
    // 4. Every owning list.
    d.Surfaces.clear();
    d.ShadeMaps.clear();
    for (auto& timer : d.Timers)
        if (timer->Running && d.Window != nullptr) d.Window->StopTimer(timer->Id);
    d.Timers.clear();
    if (d.Sound != nullptr && d.SoundStarted) d.Sound->FreeAll();
    d.Fonts.clear();
    if (d.Tree != nullptr && d.TreeStarted) d.Tree->FreeMenus();
    // 5. Screen surfaces, palettes, sound device.
    d.Primary.reset();
    d.BackBuffer.reset();
    d.CurrentPalette.reset();
    for (auto& fade : d.FadePalettes) fade.reset();
    d.PrimaryPalette = nullptr;
    d.ColourFinder.reset();
    if (d.Sound != nullptr && d.SoundStarted) d.Sound->Release();
    // 6. The window.
    if (d.Window != nullptr) d.Window->Close();
    d.Window = nullptr;
    // 7. Every member back to its initial value.
    if (d.Tree != nullptr && d.TreeStarted) d.Tree->Reset();
    // The started flags fall only now because the steps above test them to decide whether the tree
    // and the sound need releasing.
    d.TreeStarted = false;
    d.SoundStarted = false;
    d.DefaultPointer = d.CurrentPointer = nullptr;
    d.SystemFont = nullptr;
    d.PostFrame = nullptr;
    d.Hook = nullptr;
    d.CloseRequest = nullptr;
    d.ClosePending = false;
    d.WindowTitle.clear();
    d.StandardShadeMaps.fill(nullptr);
    d.TimerCounter = 0;
    d.Width = d.Height = 0;
    d.PointerX = d.PointerY = 0;
    d.HotSpotX = d.HotSpotY = 0;
    d.MouseButtons = 0;
    d.Active = false;
    ResetStyle();
    d.Initialised = false;
    d.PointerVisible = true;
    d.FadeLevel = 15;
    d.Format = PixelFormat{};
    // Discards the remembered frame, so the next display does not compare itself with this one.
    Idle() = IdleState{};
}

bool ComposeFrame() {
    Display& d = GetDisplay();
    if (!d.Initialised || d.Screen == nullptr) return false;
    IdleState& idle = Idle();
    // Request and inputs are settled before drawing. If the tree or the post-frame handler calls
    // RequestFrame while this frame is made, the request survives and the next pass draws again.
    idle.FrameRequested = false;
    idle.Shown = CurrentFrameInputs();
    // Counts as success, or the callers would request a fatal exit. The recorded inputs hold
    // Active as false, so becoming active again makes the next frame wanted.
    if (!d.Active) return true;  // nothing is drawn in the background
    if (d.Tree != nullptr && d.TreeStarted && !d.Tree->RedrawScreen()) return false;
    if (d.PostFrame) {
        // Called through a copy, so the handler may replace or clear itself while it runs.
        const PostFrameHandler postFrame = d.PostFrame;
        postFrame();
    }
    // The redraw or the handler may have shut the display down.
    if (!d.Initialised || d.Screen == nullptr) return false;
    if (d.PointerVisible && d.Active) {
        // Uses the position sampled at the start, so the picture agrees with the inputs recorded
        // for it even if the mouse has moved since.
        d.PointerX = idle.Shown.PointerX;
        d.PointerY = idle.Shown.PointerY;
        Surface* pointer = d.CurrentPointer;
        if (pointer != nullptr &&
            !d.Screen->BlitKeyed(pointer, d.PointerX + d.HotSpotX, d.PointerY + d.HotSpotY, 0, 0,
                                 pointer->Width, pointer->Height))
            return false;
    }
    // The level is scaled by 8: level 7 shades with 56, level 14 with 112. The pointer is already
    // drawn and fades with the rest.
    if (d.FadeLevel < 15 && d.Format.BitDepth != 8)
        d.Screen->ShadeRect(0, 0, d.Screen->Width, d.Screen->Height, d.FadeLevel * 8);
    return PresentFrame();
}

bool PumpFrame() {
    Display& d = GetDisplay();
    if (!d.Initialised || d.Window == nullptr) return false;
    // Cleared on each pass, so that a true value speaks of the latest wait only.
    Idle().NothingCanAnswer = false;
    if (WaitWhileIdle() == WaitResult::Never) {
        Idle().NothingCanAnswer = true;
        return false;
    }
    if (!d.Initialised || d.Window == nullptr) return false;
    bool dispatched = false;
    WindowMessage message;
    // ClosePending is tested each time because a handler may run a nested PumpFrame that takes the
    // quit message.
    while (!d.ClosePending && d.Window != nullptr && d.Window->PeekMessage(message)) {
        dispatched = true;
        if (message.Message == kMessageQuit) {
            // Kept for the main loop, which runs the close once every wait
            // has ended; the messages behind it wait for the main loop too.
            d.ClosePending = true;
            break;
        }
        WindowProcedure(d.Window, message);
        if (!d.Initialised) return false;
    }
    // Any dispatched message leads to a frame, even if the inputs compare equal.
    if ((dispatched || FrameWanted()) && !ComposeFrame()) {
        RequestFatalExit(kDrawErrorMessage);
        return false;
    }
    return !d.ClosePending;
}

bool ClosePending() {
    return GetDisplay().ClosePending;
}

void RequestFrame() {
    Idle().FrameRequested = true;
}

bool NothingCanAnswer() {
    return Idle().NothingCanAnswer;
}

void ReportUnanswered(const std::string& question) {
    std::fprintf(stderr, "tarnedit: nothing can answer \"%s\"; taking Cancel\n", question.c_str());
}

namespace {

// The close the window was asked for, at the main loop's level: the
// application's handler decides (it may ask first); without one the program ends.
void RunCloseRequest() {
    Display& d = GetDisplay();
    // Cleared before the handler runs: a handler that asks a question waits with PumpFrame, which
    // would return false at once while a close is pending. If the handler then declines, the main
    // loop simply goes on.
    d.ClosePending = false;
    if (!d.CloseRequest) {
        ShutdownDisplay();
        return;
    }
    // The copy outlives a ShutdownDisplay called by the handler, which clears the stored one.
    const CloseRequestHandler handler = d.CloseRequest;
    handler();
}

}  // namespace

void RunMainLoop() {
    Display& d = GetDisplay();
    while (d.Initialised) {
        if (d.FatalPending) break;
        if (d.ClosePending) {
            RunCloseRequest();
            // Back to the loop test, as the close may have ended the display.
            continue;
        }
        if (WaitWhileIdle() == WaitResult::Never) {
            // Nothing can ever come: waiting on would spin for good.
            std::fprintf(stderr, "tarnedit: the window has no input left; stopping\n");
            break;
        }
        bool dispatched = false;
        WindowMessage message;
        while (d.Window != nullptr && d.Window->PeekMessage(message)) {
            if (message.Message == kMessageQuit) {
                // Acted on at the top of the next pass; messages still queued stay there until
                // then.
                d.ClosePending = true;
                break;
            }
            dispatched = true;
            WindowProcedure(d.Window, message);
            // A handler's wait may have taken a close request too.
            if (!d.Initialised || d.ClosePending) break;
        }
        if (!d.Initialised || d.ClosePending) continue;
        // A failed frame ends the loop on the next pass through FatalPending. If it failed because
        // the display was shut down, RequestFatalExit ignores the call and no error box follows.
        if ((dispatched || FrameWanted()) && !ComposeFrame()) RequestFatalExit(kDrawErrorMessage);
    }
    ShutdownDisplay();
    // Shown through Instance, which shutdown leaves set, while Window is already null.
    if (d.FatalPending && d.Instance != nullptr)
        d.Instance->ShowMessageBox(kDefaultMessageBoxCaption, d.FatalMessage);
}

// A later request overwrites the message of an earlier one.
void RequestFatalExit(const std::string& message) {
    Display& d = GetDisplay();
    if (!d.Initialised) return;
    d.FatalPending = true;
    d.FatalMessage = message;
}

// Ignored before the display is initialised, and shutdown clears it, so it has to be set again for
// each new display. The next two setters follow the same rule.
void SetPostFrameHandler(PostFrameHandler handler) {
    Display& d = GetDisplay();
    if (d.Initialised) d.PostFrame = std::move(handler);
}

void SetMessageHook(MessageHook hook) {
    Display& d = GetDisplay();
    if (d.Initialised) d.Hook = std::move(hook);
}

void SetCloseRequestHandler(CloseRequestHandler handler) {
    Display& d = GetDisplay();
    if (d.Initialised) d.CloseRequest = std::move(handler);
}

// Needs no RequestFrame: visibility is among the frame inputs, so the change itself makes a new
// frame wanted.
void ShowCursor() {
    GetDisplay().PointerVisible = true;
}
void HideCursor() {
    GetDisplay().PointerVisible = false;
}

// The image is kept as a bare pointer and has to stay alive while it is set. The hot spot is added
// to the position: with -4, -4 a pointer at 100, 50 is drawn at 96, 46. Repainting the same image
// in place is not noticed as a change; call RequestFrame for that.
void SetPointerImage(Surface* image, int hotSpotX, int hotSpotY) {
    Display& d = GetDisplay();
    d.CurrentPointer = image;
    d.HotSpotX = hotSpotX;
    d.HotSpotY = hotSpotY;
}

// Does nothing without a window. The confinement also ends when the application gains or loses
// activation, so a drag cannot count on it after that.
void ConfinePointer(int x, int y, int width, int height) {
    Display& d = GetDisplay();
    if (d.Window == nullptr) return;
    PointerRect rect{x, y, width, height};
    d.Window->ConfinePointer(&rect);
}

void ReleasePointer() {
    Display& d = GetDisplay();
    if (d.Window != nullptr) d.Window->ConfinePointer(nullptr);
}

bool KeyHeld(uint32_t virtualKey) {
    const Display& d = GetDisplay();
    return d.Window != nullptr && d.Window->IsKeyDown(virtualKey);
}

uint32_t TickCount() {
    const Display& d = GetDisplay();
    // Falls back to the instance, so the clock can still be read before the window opens and after
    // it closes; 0 when there is neither.
    platform::PlatformWindow* clock = d.Window != nullptr ? d.Window : d.Instance;
    return clock != nullptr ? clock->TickCount() : 0;
}

intptr_t WindowProcedure(PlatformWindow* window, const WindowMessage& message) {
    Display& d = GetDisplay();
    // Null until the tree has started, so input arriving before that reaches no control, though
    // the button state and the hook still see it.
    ControlTree* tree = (d.Tree != nullptr && d.TreeStarted) ? d.Tree : nullptr;
    const int x = PointX(message.Param2), y = PointY(message.Param2);
    switch (message.Message) {
        case kMessageDestroy:
            ShutdownDisplay();
            window = nullptr;  // the message goes on with no window
            break;
        case kMessageActivateApp:
            // Released on activation as well as deactivation, whoever set it.
            if (d.Window != nullptr) d.Window->ConfinePointer(nullptr);
            d.Active = message.Param1 != 0;
            if (d.Sound != nullptr && d.SoundStarted) d.Sound->Activation(d.Active);
            break;
        case kMessageSetCursor:
            if (window != nullptr) window->HidePlatformPointer();
            // Returns at once, so the message hook does not see this message.
            return 1;
        case kMessageKeyDown:
            if (d.Initialised && tree != nullptr)
                tree->KeyDown(KeyEventOf(static_cast<int>(message.Param1), ModifiersOf(message)));
            break;
        case kMessageKeyUp:
            if (d.Initialised && tree != nullptr)
                tree->KeyUp(KeyEventOf(static_cast<int>(message.Param1), ModifiersOf(message)));
            break;
        case kMessageChar:
            if (d.Initialised && tree != nullptr)
                tree->Character(KeyEventOf(static_cast<int>(message.Param1), ModifiersOf(message)));
            break;
        case kMessageTimer:
            DispatchTimer(message.Param1);
            break;
        case kMessageMouseMove:
            d.MouseButtons = message.Param1;
            d.PointerX = x;
            d.PointerY = y;
            if (d.Initialised && tree != nullptr)
                tree->MouseMove(MouseEventOf(kMouseLeft, x, y, message.Param1));
            break;
        case kMessageLeftDown:
        case kMessageRightDown:
        case kMessageMiddleDown:
            d.MouseButtons = message.Param1;
            if (d.Initialised && tree != nullptr)
                tree->MouseDown(MouseEventOf(ButtonOf(message.Message), x, y, message.Param1));
            break;
        case kMessageLeftUp:
        case kMessageRightUp:
        case kMessageMiddleUp:
            d.MouseButtons = message.Param1;
            if (d.Initialised && tree != nullptr)
                tree->MouseUp(MouseEventOf(ButtonOf(message.Message), x, y, message.Param1));
            break;
        case kMessageMouseWheel:
            // The low 16 bits hold the buttons: 0x00780001 leaves 0x0001. WheelNotches gets the
            // whole value.
            d.MouseButtons = message.Param1 & 0xFFFFu;
            if (d.Initialised && tree != nullptr) {
                MouseEvent wheel = MouseEventOf(kMouseLeft, x, y, d.MouseButtons);
                wheel.Notches = WheelNotches(message.Param1);
                tree->MouseWheel(wheel);
            }
            break;
        case kMessageLeftDoubleClick:
            if (d.Initialised && tree != nullptr)
                tree->DoubleClick(MouseEventOf(kMouseLeft, x, y, message.Param1));
            break;
        default:
            break;
    }
    // Runs after the tree has had the message and cannot hold it back. It is read only now, so a
    // shutdown during the handling above also silences it.
    if (d.Hook) {
        const MessageHook hook = d.Hook;
        hook(window, message.Message, message.Param1, message.Param2);
    }
    return 0;
}

}  // namespace tarn
