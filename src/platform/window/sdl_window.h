// The real back end: one SDL2 window. The frame is scaled to the window with
// its aspect kept and presented with vertical sync; pointer positions come
// back in frame coordinates.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/double_click.h"
#include "platform/window/platform_window.h"
#include "platform/window/socket_watcher.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace tarn::platform {

struct SdlLibrary;

class SdlWindow : public PlatformWindow {
public:
    explicit SdlWindow(bool fullscreen = false);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // True when the command line asks for a full-screen window ("--fullscreen").
    static bool WantsFullscreen(int argc, char** argv);

    bool Open(const std::string& title, int width, int height) override;
    void Close() override;
    bool IsOpen() const override { return window_ != nullptr; }
    BackBufferFormat DescribeBackBuffer(int requestedDepth) const override;
    bool PeekMessage(WindowMessage& message) override;
    void PostMessage(const WindowMessage& message) override;
    WaitResult WaitMessage(uint32_t timeoutMs) override;
    bool StartTimer(uint32_t id, uint32_t intervalMs) override;
    void StopTimer(uint32_t id) override;
    uint32_t TickCount() const override;
    void GetPointerPosition(int& x, int& y) const override;
    void ConfinePointer(const PointerRect* rect) override;
    void HidePlatformPointer() override;
    bool IsKeyDown(uint32_t virtualKey) const override;
    PresentResult Present(const FrameView& frame) override;
    bool SurfacesLost() const override { return lost_; }
    bool RestoreSurfaces() override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    bool SelectSocket(int socket, uint32_t message, uint32_t events) override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) const override;

private:
    struct RunningTimer {
        uint32_t Interval = 0;
        uint64_t NextDue = 0;
    };

    void Translate(const SDL_Event& event);
    // Translates one event and tells whether it gives an idle wait a reason to end.
    bool TranslateWakes(const SDL_Event& event);
    uint32_t ButtonState() const;
    bool CreateRenderer();
    void DestroyRenderer();
    bool EnsureTexture(int width, int height, int depth);
    void ApplyConfinement();

    const SdlLibrary* sdl_ = nullptr;  // opened with the first window
    bool fullscreen_ = false;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int textureDepth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool lost_ = false;
    bool driverWaits_ = true;  // SDL_WaitEventTimeout sleeps (a real window system)
    bool haveConfinement_ = false;
    PointerRect confinement_;
    bool buttons_[3] = {false, false, false};
    DoubleClickRule doubleClick_{SystemDoubleClickTime()};
    int32_t lastPoint_ = 0;  // where the pointer last moved or pressed (wheel messages)
    std::set<uint32_t> keysDown_;
    uint16_t mods_ = 0;  // Shift and Ctrl as of the last key event translated
    std::deque<WindowMessage> queue_;
    std::map<uint32_t, RunningTimer> timers_;
    std::vector<uint32_t> converted_;  // 8-bit frames expanded through the palette
    SocketWatcher sockets_;
    bool socketsPolled_ = false;  // in the pump pass under way
};

}  // namespace tarn::platform
