// The test back end: no real window. Input is a queue that tests fill, the
// clock is virtual and fires timers only when a test advances it, presented
// frames stay readable in memory and message boxes are recorded.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window/platform_window.h"
#include "platform/window/socket_watcher.h"

namespace tarn::platform {

struct RecordedMessageBox {
    std::string Caption;
    std::string Text;
};

class HeadlessWindow : public PlatformWindow {
public:
    HeadlessWindow() = default;

    bool Open(const std::string& title, int width, int height) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    BackBufferFormat DescribeBackBuffer(int requestedDepth) const override;
    bool PeekMessage(WindowMessage& message) override;
    void PostMessage(const WindowMessage& message) override;
    // Nothing but the test queues input or moves the virtual clock, and it
    // cannot while the program waits: with an empty queue this answers
    // Never, unless a watched socket may still report (it is then waited for
    // in real time).
    WaitResult WaitMessage(uint32_t timeoutMs) override;
    bool StartTimer(uint32_t id, uint32_t intervalMs) override;
    void StopTimer(uint32_t id) override;
    uint32_t TickCount() const override { return now_; }
    void GetPointerPosition(int& x, int& y) const override;
    void ConfinePointer(const PointerRect* rect) override;
    void HidePlatformPointer() override { pointerHidden_ = true; }
    bool IsKeyDown(uint32_t virtualKey) const override;
    PresentResult Present(const FrameView& frame) override;
    bool SurfacesLost() const override { return lost_; }
    bool RestoreSurfaces() override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    bool SelectSocket(int socket, uint32_t message, uint32_t events) override;

    // --- set-up for a test ---
    void FailOpen(bool fail) { failOpen_ = fail; }
    // Makes DescribeBackBuffer report this format whatever depth is asked for.
    void ReportBackBuffer(const BackBufferFormat& format) { reported_ = format; }
    void FailPresents(int count) { failPresents_ = count; }
    void FailRestore(bool fail) { failRestore_ = fail; }

    // --- scripted input (queued; delivered by the next pump) ---
    void MoveMouse(int x, int y);
    void PressButton(int button, int x, int y);  // 0 left, 1 right, 2 middle
    void ReleaseButton(int button, int x, int y);
    void DoubleClick(int x, int y);  // the second press of a left double click
    void Click(int x, int y);        // move, press and release the left button
    // Turns the wheel at (x, y): positive notches away from the user.
    void TurnWheel(int notches, int x, int y);
    void PressKey(uint32_t virtualKey);
    void ReleaseKey(uint32_t virtualKey);
    void TypeChar(uint32_t character);
    void TypeText(const std::string& text);
    void SetActive(bool active);
    void RequestQuit();
    size_t PendingMessages() const { return queue_.size(); }

    // --- virtual clock ---
    // Moves the clock on; every timer that falls due queues one timer message
    // per elapsed period, in time order.
    void AdvanceClock(uint32_t milliseconds);
    bool TimerRunning(uint32_t id) const { return timers_.count(id) != 0; }
    size_t RunningTimers() const { return timers_.size(); }

    // --- what was shown ---
    int PresentCount() const { return presents_; }
    // The last presented frame (it views the toolkit's primary surface).
    const FrameView& LastFrame() const { return lastFrame_; }
    // A pixel of the last presented frame as 0x00RRGGBB (through the palette in 8-bit).
    uint32_t PresentedRgb(int x, int y) const;
    const std::vector<RecordedMessageBox>& MessageBoxes() const { return boxes_; }
    void ClearMessageBoxes() { boxes_.clear(); }
    std::optional<PointerRect> Confinement() const { return confinement_; }
    bool PointerHidden() const { return pointerHidden_; }
    const std::string& Title() const { return title_; }

    // Marks the window's surfaces lost, as a display change would.
    void SimulateSurfaceLoss() { lost_ = true; }

    // --- watched sockets (real sockets, polled by each pump pass; the
    // connect time-out runs on the virtual clock) ---
    bool WatchingSocket(int socket) const { return sockets_.Watching(socket); }
    // Queues a notice for a watched socket as if the platform had sent it
    // (for example a connect that timed out); false when it is not watched.
    bool SimulateSocketEvent(int socket, uint32_t event, uint32_t error);
    // Blocks up to timeoutMs until a watched socket is ready, so a test
    // waits for a real peer instead of spinning; false when none became ready.
    bool WaitForSockets(int timeoutMs) const { return sockets_.Wait(timeoutMs); }

private:
    struct RunningTimer {
        uint32_t Interval = 0;
        uint64_t NextDue = 0;
    };

    uint32_t ButtonState() const;
    // The modifier bits of ButtonState, as key and character messages carry them.
    int32_t ModifierState() const;
    void Queue(uint32_t message, uint32_t param1, int32_t param2);

    bool open_ = false;
    bool failOpen_ = false;
    std::optional<BackBufferFormat> reported_;
    int failPresents_ = 0;
    bool failRestore_ = false;
    bool lost_ = false;
    bool pointerHidden_ = false;
    std::string title_;
    int width_ = 0;
    int height_ = 0;
    std::deque<WindowMessage> queue_;
    std::map<uint32_t, RunningTimer> timers_;
    uint64_t now_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    bool buttons_[3] = {false, false, false};
    std::set<uint32_t> keysDown_;
    std::optional<PointerRect> confinement_;
    int presents_ = 0;
    FrameView lastFrame_;
    std::vector<RecordedMessageBox> boxes_;
    SocketWatcher sockets_;
    bool socketsPolled_ = false;  // in the pump pass under way
};

}  // namespace tarn::platform
