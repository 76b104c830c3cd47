// Timer: a repeating platform timer identified by an integer id; each time it
// fires, the window procedure calls its callback on the toolkit thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace tarn {

class Timer;
using TimerCallback = std::function<void(Timer* timer)>;

class Timer {
public:
    Timer() = default;
    virtual ~Timer() = default;
    virtual int TypeId() const { return 19; }

    // Stores the period and (re)starts the platform timer; a new timer takes
    // the next id, a running one keeps its id.
    bool SetInterval(uint32_t milliseconds);
    void SetCallback(TimerCallback callback) { Callback = std::move(callback); }

    uint32_t Tag = 0;
    uint32_t Id = 0;
    uint32_t Interval = 0;
    bool Running = false;
    TimerCallback Callback = nullptr;
};

// Appended to the display's timer list; none while not initialised.
Timer* CreateTimer(uint32_t intervalMs, TimerCallback callback);
// Stops and deletes a timer of the list; anything else is ignored. A callback
// may destroy its own timer.
void DestroyTimer(Timer* timer);

}  // namespace tarn
