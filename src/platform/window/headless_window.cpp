/*
 * Simulates a window in memory, with input, time and surface loss driven by plain calls. Scripted
 * input, timer expiries, posted messages and socket notices share one first-in, first-out queue,
 * which PeekMessage drains. Input methods update the held buttons, keys or pointer before they
 * queue, so a message carries the state that holds after its own event.
 */
#include "platform/window/headless_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tarn::platform {

bool HeadlessWindow::Open(const std::string& title, int width, int height) {
    // A scripted failure returns before any field changes, so an earlier title, size and open
    // state survive it.
    if (failOpen_) return false;
    open_ = true;
    title_ = title;
    width_ = width;
    height_ = height;
    lost_ = false;
    return true;
}

void HeadlessWindow::Close() {
    open_ = false;
    timers_.clear();
    sockets_.Clear();
    socketsPolled_ = false;
    confinement_.reset();
    // The view holds raw pointers to the presenter's pixels; once it is reset, PresentedRgb
    // answers 0 instead of following them.
    lastFrame_ = FrameView{};
}

BackBufferFormat HeadlessWindow::DescribeBackBuffer(int requestedDepth) const {
    if (reported_) return *reported_;
    return StandardBackBufferFormat(requestedDepth);
}

bool HeadlessWindow::PeekMessage(WindowMessage& message) {
    // Sockets are polled only when nothing else is queued, and the flag limits that to once per
    // pass. Without it, a socket that stays ready could keep refilling the queue and the pump
    // might never see false.
    if (queue_.empty() && !socketsPolled_) {
        socketsPolled_ = true;
        sockets_.Poll(now_, queue_);
    }
    if (queue_.empty()) {
        socketsPolled_ = false;  // the pass is over; the next one polls again
        return false;
    }
    message = queue_.front();
    queue_.pop_front();
    return true;
}

WaitResult HeadlessWindow::WaitMessage(uint32_t timeoutMs) {
    if (!queue_.empty()) return WaitResult::Ready;
    if (sockets_.Empty()) return WaitResult::Never;
    // The cap keeps a large unsigned timeout from turning negative in the cast to int. A caller
    // asking for 5000 ms can therefore get TimedOut after about one second and has to wait again.
    return sockets_.Wait(static_cast<int>(std::min<uint32_t>(timeoutMs, 1000)))
               ? WaitResult::Ready
               : WaitResult::TimedOut;
}

void HeadlessWindow::PostMessage(const WindowMessage& message) {
    queue_.push_back(message);
}

bool HeadlessWindow::StartTimer(uint32_t id, uint32_t intervalMs) {
    if (!open_) return false;
    // A zero period would fire without end; the platform treats it as 1 ms.
    uint32_t interval = std::max<uint32_t>(intervalMs, 1);
    // Assigning by id replaces a running timer, so a restart puts the next expiry a full interval
    // after now_.
    timers_[id] = RunningTimer{interval, now_ + interval};
    return true;
}

void HeadlessWindow::StopTimer(uint32_t id) {
    timers_.erase(id);
    // A stopped timer delivers nothing more, even a message already queued.
    std::erase_if(queue_, [id](const WindowMessage& m) {
        return m.Message == kMessageTimer && m.Param1 == id;
    });
}

// With now_ at 0, timer 1 at 30 ms and timer 2 at 20 ms, advancing by 60 queues ids 2, 1, 2, 1, 2
// for times 20, 30, 40, 60 and 60. A timer due exactly at the end still fires.
void HeadlessWindow::AdvanceClock(uint32_t milliseconds) {
    const uint64_t end = now_ + milliseconds;
    for (;;) {
        // The earliest due timer (lowest id first on equal times).
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.NextDue <= end &&
                (next == timers_.end() || it->second.NextDue < next->second.NextDue))
                next = it;
        }
        if (next == timers_.end()) break;
        now_ = next->second.NextDue;
        // Counting from the due time rather than from end keeps the period free of drift. The loop
        // ends because StartTimer makes every interval at least 1.
        next->second.NextDue += next->second.Interval;
        Queue(kMessageTimer, next->first, 0);
    }
    now_ = end;
}

void HeadlessWindow::GetPointerPosition(int& x, int& y) const {
    x = pointerX_;
    y = pointerY_;
}

void HeadlessWindow::ConfinePointer(const PointerRect* rect) {
    if (rect == nullptr)
        confinement_.reset();
    else
        confinement_ = *rect;
}

bool HeadlessWindow::IsKeyDown(uint32_t virtualKey) const {
    return keysDown_.count(virtualKey) != 0;
}

PresentResult HeadlessWindow::Present(const FrameView& frame) {
    // Checked first, so presenting to lost surfaces does not use up one of the scripted failures.
    if (lost_) return PresentResult::Lost;
    if (failPresents_ > 0) {
        --failPresents_;
        return PresentResult::Failed;
    }
    ++presents_;
    // Copies the view, not the pixels: the frame's memory must stay valid for as long as
    // PresentedRgb may read it.
    lastFrame_ = frame;
    return PresentResult::Ok;
}

bool HeadlessWindow::RestoreSurfaces() {
    if (failRestore_) return false;
    lost_ = false;
    return true;
}

bool HeadlessWindow::SelectSocket(int socket, uint32_t message, uint32_t events) {
    // Handled before the open check, so a socket can be dropped even after the window has closed.
    if (events == 0) {
        sockets_.Forget(socket, queue_);
        return true;
    }
    if (!open_) return false;
    sockets_.Select(socket, message, events, now_);
    return true;
}

bool HeadlessWindow::SimulateSocketEvent(int socket, uint32_t event, uint32_t error) {
    return sockets_.Simulate(socket, event, error, queue_);
}

void HeadlessWindow::ShowMessageBox(const std::string& caption, const std::string& text) {
    boxes_.push_back(RecordedMessageBox{caption, text});
}

uint32_t HeadlessWindow::PresentedRgb(int x, int y) const {
    const FrameView& f = lastFrame_;
    // Outside the frame, or with no frame, the answer is 0, which a caller cannot tell from a
    // black pixel.
    if (f.Pixels == nullptr || x < 0 || y < 0 || x >= f.Width || y >= f.Height) return 0;
    const uint8_t* p = f.Pixels + static_cast<ptrdiff_t>(y) * f.Pitch;
    uint32_t r = 0, g = 0, b = 0;
    switch (f.BitDepth) {
        case 8: {
            uint8_t index = p[x];
            // An 8-bit frame without a palette reads as black.
            if (f.Palette != nullptr) {
                r = (*f.Palette)[index * 3];
                g = (*f.Palette)[index * 3 + 1];
                b = (*f.Palette)[index * 3 + 2];
            }
            break;
        }
        case 15: {
            uint32_t v = p[x * 2] | (p[x * 2 + 1] << 8);
            // Channels are shifted up without filling the low bits, so white 0x7FFF reads as
            // 0xF8F8F8, not 0xFFFFFF.
            r = ((v >> 10) & 31) << 3;
            g = ((v >> 5) & 31) << 3;
            b = (v & 31) << 3;
            break;
        }
        case 16: {
            uint32_t v = p[x * 2] | (p[x * 2 + 1] << 8);
            r = ((v >> 11) & 31) << 3;
            // Green has six bits here and shifts by two, so 0xFFFF reads as 0xF8FCF8.
            g = ((v >> 5) & 63) << 2;
            b = (v & 31) << 3;
            break;
        }
        case 24:
            b = p[x * 3];
            g = p[x * 3 + 1];
            r = p[x * 3 + 2];
            break;
        default:
            b = p[x * 4];
            g = p[x * 4 + 1];
            r = p[x * 4 + 2];
            break;
    }
    return (r << 16) | (g << 8) | b;
}

uint32_t HeadlessWindow::ButtonState() const {
    uint32_t state = 0;
    if (buttons_[0]) state |= kButtonStateLeft;
    if (buttons_[1]) state |= kButtonStateRight;
    if (buttons_[2]) state |= kButtonStateMiddle;
    if (IsKeyDown(kKeyShift)) state |= kButtonStateShift;
    if (IsKeyDown(kKeyCtrl)) state |= kButtonStateCtrl;
    if (IsKeyDown(kKeyAlt)) state |= kButtonStateAlt;
    return state;
}

int32_t HeadlessWindow::ModifierState() const {
    return static_cast<int32_t>(ButtonState() & kModifierStateMask);
}

void HeadlessWindow::Queue(uint32_t message, uint32_t param1, int32_t param2) {
    queue_.push_back(WindowMessage{message, param1, param2});
}

void HeadlessWindow::MoveMouse(int x, int y) {
    if (confinement_) {
        // The far edge is exclusive: X 10 with Width 5 allows 10 to 14. A width below 1 counts as
        // 1, because std::clamp requires its lower bound not to exceed the upper.
        x = std::clamp(x, confinement_->X, confinement_->X + std::max(confinement_->Width, 1) - 1);
        y = std::clamp(y, confinement_->Y, confinement_->Y + std::max(confinement_->Height, 1) - 1);
    }
    pointerX_ = x;
    pointerY_ = y;
    Queue(kMessageMouseMove, ButtonState(), PackPoint(x, y));
}

void HeadlessWindow::PressButton(int button, int x, int y) {
    if (button < 0 || button > 2) return;
    pointerX_ = x;
    pointerY_ = y;
    // Set before queuing, so a left press reports the left button as held; ReleaseButton clears it
    // first, so its message does not.
    buttons_[button] = true;
    static constexpr uint32_t kDown[3] = {kMessageLeftDown, kMessageRightDown, kMessageMiddleDown};
    Queue(kDown[button], ButtonState(), PackPoint(x, y));
}

void HeadlessWindow::ReleaseButton(int button, int x, int y) {
    if (button < 0 || button > 2) return;
    pointerX_ = x;
    pointerY_ = y;
    buttons_[button] = false;
    static constexpr uint32_t kUp[3] = {kMessageLeftUp, kMessageRightUp, kMessageMiddleUp};
    Queue(kUp[button], ButtonState(), PackPoint(x, y));
}

// Replaces the second press only and leaves the left button held. A whole double click is Click,
// DoubleClick, then ReleaseButton(0).
void HeadlessWindow::DoubleClick(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    buttons_[0] = true;
    Queue(kMessageLeftDoubleClick, ButtonState(), PackPoint(x, y));
}

void HeadlessWindow::Click(int x, int y) {
    MoveMouse(x, y);
    PressButton(0, x, y);
    ReleaseButton(0, x, y);
}

void HeadlessWindow::TurnWheel(int notches, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    Queue(kMessageMouseWheel, PackWheel(notches, ButtonState()), PackPoint(x, y));
}

void HeadlessWindow::PressKey(uint32_t virtualKey) {
    // Pressing Ctrl therefore already carries the Ctrl bit. No character is queued; text needs
    // TypeChar too.
    keysDown_.insert(virtualKey);
    Queue(kMessageKeyDown, virtualKey, ModifierState());
}

void HeadlessWindow::ReleaseKey(uint32_t virtualKey) {
    keysDown_.erase(virtualKey);
    Queue(kMessageKeyUp, virtualKey, ModifierState());
}

void HeadlessWindow::TypeChar(uint32_t character) {
    Queue(kMessageChar, character, ModifierState());
}

void HeadlessWindow::TypeText(const std::string& text) {
    // Sends one message per byte, so a multi-byte character arrives in pieces. The unsigned type
    // keeps byte 0xE9 from widening to 0xFFFFFFE9.
    for (unsigned char c : text) TypeChar(c);
}

void HeadlessWindow::SetActive(bool active) {
    Queue(kMessageActivateApp, active ? 1u : 0u, 0);
}

void HeadlessWindow::RequestQuit() {
    Queue(kMessageQuit, 0, 0);
}

}  // namespace tarn::platform
