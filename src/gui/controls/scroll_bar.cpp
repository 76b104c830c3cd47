/*
 * Turns presses, drags and timer ticks into changes of one value and draws the thumb from it. A
 * press on the track or an end button steps once and starts a slow timer; FirstRepeat replaces
 * that with a fast one, whose ticks step again until StopRepeat. Every route that changes the
 * value calls ChangeHandler, which may delete the bar, so code that goes on afterwards holds a
 * ControlRef and tests it first.
 */
#include "gui/controls/scroll_bar.h"

#include <algorithm>
#include <unordered_map>

#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/core/display.h"
#include "gui/core/timer.h"

namespace tarn {

namespace {

constexpr int kUpArrow = 0;
constexpr int kDownArrow = 1;

// Repeat timers find their scroll bar through this table (a timer's Tag is
// the bar's serial number), so a tick after the bar is gone finds nothing.
std::unordered_map<uint32_t, ScrollBar*>& LiveScrollBars() {
    // Never destroyed: scroll bars may still be deleted during exit.
    static auto* bars = new std::unordered_map<uint32_t, ScrollBar*>();
    return *bars;
}

uint32_t NextSerial() {
    static uint32_t serial = 0;
    // Serials start at 1 and do not repeat until the 32-bit counter wraps, so a new bar does not
    // inherit the ticks of a deleted one.
    return ++serial;
}

void PaintArrow(Control* button, int slot) {
    if (const ShadeMap* arrow = GetDisplay().StandardShadeMaps[static_cast<std::size_t>(slot)]) {
        button->BlitShadeMap(arrow, 0, (button->Height - 16) / 2, 0, 0, 16, 16);
    }
}

void PaintUpArrow(Control* button) {
    PaintArrow(button, kUpArrow);
}
void PaintDownArrow(Control* button) {
    PaintArrow(button, kDownArrow);
}

}  // namespace

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical), serial_(NextSerial()) {
    LiveScrollBars()[serial_] = this;
}

ScrollBar::~ScrollBar() {
    // Removed from the table before the timer is stopped, so FromTimer can no longer return a bar
    // that is being destroyed.
    LiveScrollBars().erase(serial_);
    StopRepeat();
}

bool ScrollBar::Create(Control* parent, int x, int y, int width, int height) {
    if (!CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker)) {
        return false;
    }
    if (vertical_) {
        DecButton = CreateButton(this, 0, 0, Width, 16);
        IncButton = CreateButton(this, 0, Height - 16, Width, 16);
    } else {
        DecButton = CreateButton(this, 0, 0, 16, Height);
        IncButton = CreateButton(this, Width - 16, 0, 16, Height);
    }
    // Both buttons must exist from here on, because the code below uses them without a test.
    if (!DecButton || !IncButton) return false;
    if (vertical_) {
        DecButton->SetPaintHandler(&PaintUpArrow);
        IncButton->SetPaintHandler(&PaintDownArrow);
    } else {
        DecButton->SetText("<");
        IncButton->SetText(">");
    }
    for (Button* button : {DecButton, IncButton}) {
        // The handlers are static and reach the bar through the button's parent, so these buttons
        // must stay direct children of the bar.
        button->MouseDownHandler = &ButtonPressed;
        button->MouseUpHandler = &ButtonReleased;
    }
    return true;
}

ThumbSpan ScrollBar::Thumb() const {
    return ComputeThumb(Length(), Min, Max, Value, PageStep);
}

namespace {

// Steps are summed wide so that a huge step cannot overflow.
int ClampedSum(int value, long long delta, int low, int high) {
    const long long sum = static_cast<long long>(value) + delta;
    // std::clamp needs low <= high, so an inverted range collapses to low. In the range 0 to 100,
    // value 95 with delta 10 gives 105 and is cut to 100.
    return static_cast<int>(std::clamp<long long>(sum, low, std::max(low, high)));
}

}  // namespace

void ScrollBar::SetValue(int value) {
    Value = std::clamp(value, Min, std::max(Min, Max));
    // Taken before the handler runs, since afterwards it is the one way to tell whether this bar
    // still exists.
    ControlRef<Control> self(this);
    CallHandler(ChangeHandler, static_cast<Control*>(this));
    if (self) Invalidate();
}

void ScrollBar::SetMin(int value) {
    Min = value;
    // The value moves only if the new minimum passes it: from 50, SetMin(60) gives 60 and
    // SetMin(10) leaves 50. The handler is called in both cases.
    if (Value < Min) Value = Min;
    ControlRef<Control> self(this);
    CallHandler(ChangeHandler, static_cast<Control*>(this));
    if (self) Invalidate();
}

void ScrollBar::SetMax(int value) {
    Max = value;
    if (Value > Max) Value = Max;
    ControlRef<Control> self(this);
    CallHandler(ChangeHandler, static_cast<Control*>(this));
    if (self) Invalidate();
}

void ScrollBar::SetSmallStep(int step) {
    SmallStep = step > 0 ? step : 1;
}

void ScrollBar::SetPageStep(int step) {
    PageStep = step > 0 ? step : 1;
    Invalidate();
}

bool ScrollBar::Paint() {
    if (!PaintBackground()) return false;
    const ThumbSpan thumb = Thumb();
    const int length = Length();
    // The track is shaded on both sides of the thumb, between the 16-pixel buttons. With length
    // 132 and a thumb of 20 at 56, the two shaded parts are 56 - 16 = 40 and 132 - 16 - 76 = 40
    // pixels long.
    const int after = thumb.Start + thumb.Length;
    if (vertical_) {
        return DrawFrame(0, thumb.Start, Width, thumb.Length, 2) &&
               ShadeRect(0, 16, Width, thumb.Start - 16, 142) &&
               ShadeRect(0, after, Width, length - 16 - after, 142);
    }
    return DrawFrame(thumb.Start, 0, thumb.Length, Height, 2) &&
           ShadeRect(16, 0, thumb.Start - 16, Height, 142) &&
           ShadeRect(after, 0, length - 16 - after, Height, 142);
}

void ScrollBar::OnMouseDown(const MouseEvent& press) {
    if (press.Button != kMouseLeft) return;
    const int p = vertical_ ? press.Y : press.X;
    const ThumbSpan thumb = Thumb();
    if (p < thumb.Start) {
        // The step is widened before it is negated, so even the smallest int cannot overflow.
        Value = ClampedSum(Value, -static_cast<long long>(PageStep), Min, Max);
    } else if (p <= thumb.Start + thumb.Length) {
        DraggingThumb = true;
        // Remembers which pixel of the thumb was grabbed, so it stays under the pointer: a thumb
        // at 56 pressed at 60 gives 4.
        ThumbOffset = p - thumb.Start;
        // RepeatTick also comes through here. When paging has brought the thumb under the pointer,
        // the repeat ends and the held press becomes a drag.
        StopRepeat();
        return;
    } else {
        Value = ClampedSum(Value, PageStep, Min, Max);
    }
    ControlRef<Control> self(this);
    CallHandler(ChangeHandler, static_cast<Control*>(this));
    if (!self) return;
    Invalidate();
    // A running timer is kept, because a press repeated by RepeatTick would otherwise fall back to
    // the 400 ms delay at each step.
    if (!RepeatTimer) StartRepeat();
}

void ScrollBar::OnMouseMove(const MouseEvent& move) {
    if (!DraggingThumb) return;
    const int p = vertical_ ? move.Y : move.X;
    // The thumb's length depends on the range and page step but not on Value, so it stays constant
    // during the drag.
    SetValue(ThumbDragValue(Length(), Min, Max, Thumb().Length, p, ThumbOffset));
}

void ScrollBar::OnMouseUp(const MouseEvent& release) {
    if (release.Button != kMouseLeft) return;
    StopRepeat();
    DraggingThumb = false;
}

void ScrollBar::OnResize() {
    LayoutButtons();
}

void ScrollBar::LayoutButtons() {
    // Until Create has made both buttons there is nothing to lay out.
    if (!DecButton || !IncButton) return;
    if (vertical_) {
        DecButton->Resize(Width, 16);
        IncButton->Resize(Width, 16);
        // The first button stays at the origin, so only this one has to follow the far end.
        IncButton->Move(0, Height - 16);
    } else {
        DecButton->Resize(16, Height);
        IncButton->Resize(16, Height);
        IncButton->Move(Width - 16, 0);
    }
}

void ScrollBar::StartRepeat() {
    StopRepeat();
    RepeatTimer = CreateTimer(400, &FirstRepeat);
    // Without a timer the bar still works, but a held press gives just its first step.
    if (RepeatTimer) RepeatTimer->Tag = serial_;
}

void ScrollBar::StopRepeat() {
    if (RepeatTimer) DestroyTimer(RepeatTimer);
    RepeatTimer = nullptr;
}

ScrollBar* ScrollBar::FromTimer(const Timer* timer) {
    const auto& bars = LiveScrollBars();
    const auto it = bars.find(timer->Tag);
    // The serial alone is not enough: the timer must also be the bar's current one, so a late tick
    // of a replaced timer is ignored.
    return it == bars.end() || it->second->RepeatTimer != timer ? nullptr : it->second;
}

void ScrollBar::FirstRepeat(Timer* timer) {
    ScrollBar* bar = FromTimer(timer);
    // Destroyed even when its bar is gone. If the bar is there, RepeatTimer is overwritten below,
    // so it does not keep pointing at the destroyed timer.
    DestroyTimer(timer);
    if (!bar) return;
    bar->RepeatTimer = CreateTimer(50, &RepeatTick);
    if (bar->RepeatTimer) bar->RepeatTimer->Tag = bar->serial_;
}

void ScrollBar::RepeatTick(Timer* timer) {
    ScrollBar* bar = FromTimer(timer);
    if (!bar) {
        DestroyTimer(timer);
        return;
    }
    Control* focus = GetFocus();
    // The focus tells what is being held: an end button repeats the small step, and anything else
    // is treated as a press on the track.
    if (focus && focus == bar->IncButton) {
        bar->SetValue(ClampedSum(bar->Value, bar->SmallStep, bar->Min, bar->Max));
    } else if (focus && focus == bar->DecButton) {
        bar->SetValue(
            ClampedSum(bar->Value, -static_cast<long long>(bar->SmallStep), bar->Min, bar->Max));
    } else {
        // The press repeats where the pointer is now.
        const Display& display = GetDisplay();
        bar->OnMouseDown(MouseEventOf(kMouseLeft, display.PointerX - bar->AbsoluteX(),
                                      display.PointerY - bar->AbsoluteY(), display.MouseButtons));
    }
}

void ScrollBar::ButtonPressed(Control* button, const MouseEvent& press) {
    if (press.Button != kMouseLeft || !button->Parent()) return;
    auto* bar = static_cast<ScrollBar*>(button->Parent());
    // SetValue runs the change handler, so the bar may be gone before the timer is started.
    ControlRef<Control> self(bar);
    const long long step =
        button == bar->IncButton ? bar->SmallStep : -static_cast<long long>(bar->SmallStep);
    bar->SetValue(ClampedSum(bar->Value, step, bar->Min, bar->Max));
    if (self && !bar->RepeatTimer) bar->StartRepeat();
}

void ScrollBar::ButtonReleased(Control* button, const MouseEvent& release) {
    if (release.Button != kMouseLeft || !button->Parent()) return;
    static_cast<ScrollBar*>(button->Parent())->StopRepeat();
}

HScrollBar* CreateHScrollBar(Control* parent, int x, int y, int width, int height) {
    return BuildControl<HScrollBar>(
        [&](HScrollBar* bar) { return bar->Create(parent, x, y, width, height); });
}

VScrollBar* CreateVScrollBar(Control* parent, int x, int y, int width, int height) {
    return BuildControl<VScrollBar>(
        [&](VScrollBar* bar) { return bar->Create(parent, x, y, width, height); });
}

}  // namespace tarn
