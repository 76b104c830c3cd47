#include "platform/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/library/sdl_library.h"

namespace tarn::platform {

namespace {

// SDL key codes to the virtual-key numbers the toolkit uses; 0 for keys it
// does not know.
uint32_t VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(key - SDLK_F1);
    switch (key) {
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyEnter;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kKeyShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kKeyCtrl;
        case SDLK_LALT:
        case SDLK_RALT:
            return kKeyAlt;
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_SPACE:
            return kKeySpace;
        case SDLK_PAGEUP:
            return kKeyPageUp;
        case SDLK_PAGEDOWN:
            return kKeyPageDown;
        case SDLK_END:
            return kKeyEnd;
        case SDLK_HOME:
            return kKeyHome;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_INSERT:
            return kKeyInsert;
        case SDLK_DELETE:
            return kKeyDelete;
        default:
            return 0;
    }
}

// How long an idle wait looks away from a watched socket.
constexpr uint64_t kSocketSliceMs = 5;
// How often an idle wait looks at a video driver that cannot wait for events.
constexpr uint64_t kPolledDriverSliceMs = 4;

// The window's clock in milliseconds, from its first reading: timers and the
// tick count need no SDL, so they run before a window opens or without one.
uint64_t NowMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}

// The drivers without a window system behind them: SDL can only poll them.
bool DriverCanWait(const SdlLibrary& sdl) {
    const char* driver = sdl.SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "offscreen") != 0;
}

uint32_t TextureFormatFor(int depth) {
    switch (depth) {
        case 15:
            return SDL_PIXELFORMAT_RGB555;
        case 16:
            return SDL_PIXELFORMAT_RGB565;
        case 24:
            return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R in memory
        default:
            return SDL_PIXELFORMAT_RGB888;  // 32-bit B, G, R, x; also 8-bit after the palette
    }
}

}  // namespace

SdlWindow::SdlWindow(bool fullscreen) : fullscreen_(fullscreen) {
    NowMs();  // the tick count starts with the window
}

SdlWindow::~SdlWindow() {
    Close();
}

bool SdlWindow::WantsFullscreen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && std::strcmp(argv[i], "--fullscreen") == 0) return true;
    return false;
}

bool SdlWindow::Open(const std::string& title, int width, int height) {
    Close();
    if (sdl_ == nullptr) sdl_ = SdlLibrary::Load();
    if (sdl_ == nullptr) {
        std::fprintf(stderr, "%s\n", SdlLibrary::LoadError().c_str());
        return false;
    }
    if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoStarted_ = true;
    width_ = width;
    height_ = height;
    sdl_->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = sdl_->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
    if (window_ == nullptr || !CreateRenderer()) {
        Close();
        return false;
    }
    sdl_->SDL_ShowCursor(SDL_DISABLE);
    sdl_->SDL_StartTextInput();
    driverWaits_ = DriverCanWait(*sdl_);
    lost_ = false;
    return true;
}

bool SdlWindow::CreateRenderer() {
    // Presenting waits for vertical sync, so the loop that draws as fast as
    // messages allow does not spin; fall back to the software renderer.
    renderer_ = sdl_->SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr)
        renderer_ = sdl_->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    sdl_->SDL_RenderSetLogicalSize(renderer_, width_, height_);
    return true;
}

void SdlWindow::DestroyRenderer() {
    if (texture_ != nullptr) sdl_->SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureWidth_ = textureHeight_ = textureDepth_ = 0;
    if (renderer_ != nullptr) sdl_->SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlWindow::Close() {
    DestroyRenderer();
    if (window_ != nullptr) {
        sdl_->SDL_StopTextInput();
        sdl_->SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    if (videoStarted_) sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    queue_.clear();
    timers_.clear();
    sockets_.Clear();
    socketsPolled_ = false;
    keysDown_.clear();
    mods_ = 0;
    buttons_[0] = buttons_[1] = buttons_[2] = false;
    doubleClick_.OtherPress();
    haveConfinement_ = false;
}

BackBufferFormat SdlWindow::DescribeBackBuffer(int requestedDepth) const {
    // Every toolkit depth is converted for the window on presentation.
    return StandardBackBufferFormat(requestedDepth);
}

uint32_t SdlWindow::ButtonState() const {
    uint32_t state = 0;
    if (buttons_[0]) state |= kButtonStateLeft;
    if (buttons_[1]) state |= kButtonStateRight;
    if (buttons_[2]) state |= kButtonStateMiddle;
    if (mods_ & KMOD_SHIFT) state |= kButtonStateShift;
    if (mods_ & KMOD_CTRL) state |= kButtonStateCtrl;
    if (mods_ & KMOD_ALT) state |= kButtonStateAlt;
    return state;
}

bool SdlWindow::TranslateWakes(const SDL_Event& event) {
    // Events the program never sees (a key without a meaning, a window moved)
    // leave the wait asleep; a message or lost surfaces end it.
    Translate(event);
    return !queue_.empty() || lost_;
}

void SdlWindow::Translate(const SDL_Event& event) {
    auto push = [this](uint32_t message, uint32_t p1, int32_t p2) {
        queue_.push_back(WindowMessage{message, p1, p2});
    };
    auto clampPoint = [this](int x, int y) {
        return PackPoint(std::clamp(x, 0, std::max(width_ - 1, 0)),
                         std::clamp(y, 0, std::max(height_ - 1, 0)));
    };
    switch (event.type) {
        case SDL_QUIT:
            push(kMessageQuit, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) push(kMessageActivateApp, 1, 0);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) push(kMessageActivateApp, 0, 0);
            if (event.window.event == SDL_WINDOWEVENT_ENTER) push(kMessageSetCursor, 0, 0);
            // Shown, exposed, resized, restored: the window's pixels need
            // the frame again, which any message brings about.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                push(kMessagePaint, 0, 0);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            lost_ = true;
            break;
        case SDL_MOUSEMOTION:
            lastPoint_ = clampPoint(event.motion.x, event.motion.y);
            push(kMessageMouseMove, ButtonState(), lastPoint_);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0)
                push(kMessageMouseWheel, PackWheel(notches, ButtonState()), lastPoint_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                         : event.button.button == SDL_BUTTON_RIGHT  ? 1
                         : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
            if (button < 0) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            buttons_[button] = down;
            int32_t at = clampPoint(event.button.x, event.button.y);
            lastPoint_ = at;
            static constexpr uint32_t kDown[3] = {kMessageLeftDown, kMessageRightDown,
                                                  kMessageMiddleDown};
            static constexpr uint32_t kUp[3] = {kMessageLeftUp, kMessageRightUp, kMessageMiddleUp};
            // Whether a press is the second of a double click is decided here,
            // by the platform's rule (time and distance), not by SDL's count.
            bool pair = false;
            if (down && button == 0) {
                pair = doubleClick_.LeftPress(event.button.timestamp, PointX(at), PointY(at));
            } else if (down) {
                doubleClick_.OtherPress();
            }
            if (pair)
                push(kMessageLeftDoubleClick, ButtonState(), at);  // the second press of a pair
            else
                push(down ? kDown[button] : kUp[button], ButtonState(), at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The modifiers as they were at this event: SDL's own state is
            // already past the whole batch of events it pumped, so a quick
            // Ctrl+Y would read as a plain Y.
            mods_ = event.key.keysym.mod;
            uint32_t vk = VirtualKeyOf(event.key.keysym.sym);
            if (vk == 0) break;
            const auto held = static_cast<int32_t>(ButtonState() & kModifierStateMask);
            if (event.type == SDL_KEYUP) {
                keysDown_.erase(vk);
                push(kMessageKeyUp, vk, held);
                break;
            }
            keysDown_.insert(vk);
            push(kMessageKeyDown, vk, held);
            // Characters that text input does not deliver.
            bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
            if (vk == kKeyBackspace || vk == kKeyTab || vk == kKeyEnter)
                push(kMessageChar, vk, held);
            else if (ctrl && (vk == 'C' || vk == 'X' || vk == 'V'))
                push(kMessageChar, vk - 'A' + 1, held);  // 3, 24, 22
            break;
        }
        case SDL_TEXTINPUT: {
            if (mods_ & KMOD_CTRL) break;
            const auto held = static_cast<int32_t>(ButtonState() & kModifierStateMask);
            for (const char* c = event.text.text; *c != '\0'; ++c) {
                auto byte = static_cast<unsigned char>(*c);
                if (byte >= 32 && byte < 128) push(kMessageChar, byte, held);
            }
            break;
        }
        default:
            break;
    }
}

bool SdlWindow::PeekMessage(WindowMessage& message) {
    if (queue_.empty() && window_ != nullptr) {
        SDL_Event event;
        while (queue_.empty() && sdl_->SDL_PollEvent(&event)) Translate(event);
    }
    if (queue_.empty() && !timers_.empty()) {
        // Due timers come after input, one message per timer per pass.
        uint64_t now = NowMs();
        for (auto& [id, timer] : timers_) {
            if (timer.NextDue <= now) {
                timer.NextDue = now + timer.Interval;
                queue_.push_back(WindowMessage{kMessageTimer, id, 0});
            }
        }
    }
    if (queue_.empty() && !socketsPolled_) {
        // Socket notices after input and timers, one poll per pass.
        socketsPolled_ = true;
        sockets_.Poll(NowMs(), queue_);
    }
    if (queue_.empty()) {
        socketsPolled_ = false;  // the pass is over; the next one polls again
        return false;
    }
    message = queue_.front();
    queue_.pop_front();
    return true;
}

WaitResult SdlWindow::WaitMessage(uint32_t timeoutMs) {
    if (!queue_.empty() || window_ == nullptr) return WaitResult::Ready;
    const uint64_t start = NowMs();
    uint64_t end = start + timeoutMs;
    for (const auto& [id, timer] : timers_) end = std::min(end, timer.NextDue);
    for (;;) {
        const uint64_t now = NowMs();
        if (now >= end) return timers_.empty() ? WaitResult::TimedOut : WaitResult::Ready;
        // SDL cannot wait on a socket: while one is watched, the wait looks
        // at it between short waits for the window's events.
        uint64_t slice = end - now;
        if (!sockets_.Empty()) {
            if (sockets_.Wait(0)) return WaitResult::Ready;
            slice = std::min<uint64_t>(slice, kSocketSliceMs);
        }
        SDL_Event event;
        if (!driverWaits_) {
            // SDL would poll such a driver every millisecond; a few are enough.
            if (sdl_->SDL_PollEvent(&event) != 0) {
                if (TranslateWakes(event)) return WaitResult::Ready;
                continue;
            }
            sdl_->SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(slice, kPolledDriverSliceMs)));
            continue;
        }
        if (sdl_->SDL_WaitEventTimeout(&event, static_cast<int>(slice)) != 0 &&
            TranslateWakes(event))
            return WaitResult::Ready;
    }
}

bool SdlWindow::SelectSocket(int socket, uint32_t message, uint32_t events) {
    if (events == 0) {
        sockets_.Forget(socket, queue_);
        return true;
    }
    if (window_ == nullptr) return false;
    sockets_.Select(socket, message, events, NowMs());
    return true;
}

void SdlWindow::PostMessage(const WindowMessage& message) {
    queue_.push_back(message);
}

bool SdlWindow::StartTimer(uint32_t id, uint32_t intervalMs) {
    if (window_ == nullptr) return false;
    uint32_t interval = std::max<uint32_t>(intervalMs, 1);
    timers_[id] = RunningTimer{interval, NowMs() + interval};
    return true;
}

void SdlWindow::StopTimer(uint32_t id) {
    timers_.erase(id);
    std::erase_if(queue_, [id](const WindowMessage& m) {
        return m.Message == kMessageTimer && m.Param1 == id;
    });
}

uint32_t SdlWindow::TickCount() const {
    return static_cast<uint32_t>(NowMs());
}

void SdlWindow::GetPointerPosition(int& x, int& y) const {
    x = y = 0;
    if (renderer_ == nullptr) return;
    int wx = 0, wy = 0;
    sdl_->SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    sdl_->SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
    x = std::clamp(static_cast<int>(lx), 0, std::max(width_ - 1, 0));
    y = std::clamp(static_cast<int>(ly), 0, std::max(height_ - 1, 0));
}

void SdlWindow::ApplyConfinement() {
    if (window_ == nullptr || renderer_ == nullptr) return;
    if (!haveConfinement_) {
        sdl_->SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    sdl_->SDL_RenderLogicalToWindow(renderer_, static_cast<float>(confinement_.X),
                                    static_cast<float>(confinement_.Y), &x0, &y0);
    sdl_->SDL_RenderLogicalToWindow(
        renderer_, static_cast<float>(confinement_.X + confinement_.Width),
        static_cast<float>(confinement_.Y + confinement_.Height), &x1, &y1);
    SDL_Rect rect{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
    sdl_->SDL_SetWindowMouseRect(window_, &rect);
}

void SdlWindow::ConfinePointer(const PointerRect* rect) {
    haveConfinement_ = rect != nullptr;
    if (rect != nullptr) confinement_ = *rect;
    ApplyConfinement();
}

void SdlWindow::HidePlatformPointer() {
    if (window_ != nullptr) sdl_->SDL_ShowCursor(SDL_DISABLE);
}

bool SdlWindow::IsKeyDown(uint32_t virtualKey) const {
    if (virtualKey == kKeyShift) return (mods_ & KMOD_SHIFT) != 0;
    if (virtualKey == kKeyCtrl) return (mods_ & KMOD_CTRL) != 0;
    return keysDown_.count(virtualKey) != 0;
}

bool SdlWindow::EnsureTexture(int width, int height, int depth) {
    if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_ &&
        depth == textureDepth_)
        return true;
    if (texture_ != nullptr) sdl_->SDL_DestroyTexture(texture_);
    texture_ = sdl_->SDL_CreateTexture(renderer_, TextureFormatFor(depth),
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) return false;
    textureWidth_ = width;
    textureHeight_ = height;
    textureDepth_ = depth;
    return true;
}

PresentResult SdlWindow::Present(const FrameView& frame) {
    if (renderer_ == nullptr || frame.Pixels == nullptr) return PresentResult::Failed;
    if (lost_) return PresentResult::Lost;
    if (!EnsureTexture(frame.Width, frame.Height, frame.BitDepth)) return PresentResult::Failed;
    const void* pixels = frame.Pixels;
    int pitch = frame.Pitch;
    if (frame.BitDepth == 8) {
        // The window shows 8-bit frames through the current palette.
        converted_.resize(static_cast<size_t>(frame.Width) * frame.Height);
        for (int y = 0; y < frame.Height; ++y) {
            const uint8_t* row = frame.Pixels + static_cast<ptrdiff_t>(y) * frame.Pitch;
            uint32_t* out = converted_.data() + static_cast<size_t>(y) * frame.Width;
            for (int x = 0; x < frame.Width; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                if (frame.Palette != nullptr) {
                    r = (*frame.Palette)[row[x] * 3];
                    g = (*frame.Palette)[row[x] * 3 + 1];
                    b = (*frame.Palette)[row[x] * 3 + 2];
                }
                out[x] = (r << 16) | (g << 8) | b;
            }
        }
        pixels = converted_.data();
        pitch = frame.Width * 4;
    }
    if (sdl_->SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0)
        return PresentResult::Failed;
    sdl_->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->SDL_RenderClear(renderer_);
    if (sdl_->SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0)
        return PresentResult::Failed;
    sdl_->SDL_RenderPresent(renderer_);
    return PresentResult::Ok;
}

bool SdlWindow::RestoreSurfaces() {
    if (window_ == nullptr) return false;
    // The textures are gone with the device; make the renderer again.
    DestroyRenderer();
    if (!CreateRenderer()) return false;
    ApplyConfinement();
    lost_ = false;
    return true;
}

void SdlWindow::ShowMessageBox(const std::string& caption, const std::string& text) {
    // Without SDL (it could not be opened) the message still reaches the terminal.
    if (sdl_ == nullptr ||
        sdl_->SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                       window_) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool SdlWindow::SetClipboardText(const std::string& text) {
    // Only while the video subsystem runs: the clipboard belongs to it.
    if (!videoStarted_) return false;
    return sdl_->SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlWindow::GetClipboardText(std::string& text) const {
    if (!videoStarted_ || sdl_->SDL_HasClipboardText() != SDL_TRUE) return false;
    char* held = sdl_->SDL_GetClipboardText();
    if (held == nullptr) return false;
    text.assign(held);
    sdl_->SDL_free(held);
    return !text.empty();
}

}  // namespace tarn::platform
