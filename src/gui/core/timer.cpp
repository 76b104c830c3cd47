/*
 * Creates, restarts and destroys the timers owned by the display's list, pairing each with a
 * platform timer of the display's window through its id.
 */
#include "gui/core/timer.h"

#include <algorithm>
#include <memory>

#include "gui/core/display.h"

namespace tarn {

bool Timer::SetInterval(uint32_t milliseconds) {
    Display& display = GetDisplay();
    Interval = milliseconds;
    if (Running) {
        if (display.Window != nullptr) display.Window->StopTimer(Id);  // the id is kept
    } else {
        Id = ++display.TimerCounter;
    }
    Running = display.Window != nullptr && display.Window->StartTimer(Id, milliseconds);
    return Running;
}

Timer* CreateTimer(uint32_t intervalMs, TimerCallback callback) {
    Display& display = GetDisplay();
    if (!display.Initialised) return nullptr;
    display.Timers.push_back(std::make_unique<Timer>());
    Timer* timer = display.Timers.back().get();
    // The result is not checked: with no window the timer is still listed and returned, with
    // Running false.
    timer->SetInterval(intervalMs);
    timer->SetCallback(std::move(callback));
    return timer;
}

void DestroyTimer(Timer* timer) {
    Display& display = GetDisplay();
    // Only addresses are compared, so the pointer is not dereferenced until it is known to be in
    // the list.
    auto it = std::find_if(display.Timers.begin(), display.Timers.end(),
                           [timer](const auto& p) { return p.get() == timer; });
    if (it == display.Timers.end()) return;
    if (timer->Running && display.Window != nullptr) display.Window->StopTimer(timer->Id);
    display.Timers.erase(it);
}

}  // namespace tarn
