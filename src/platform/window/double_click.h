// Tells a double click from two presses, as the platform the editor was made
// for does: the second left press counts as a double click only when it comes
// within the system's double-click time and within 4 pixels (on each axis) of
// the first. SDL's own count accepts presses up to 32 pixels apart, so a quick
// hand moving from one menu item to the next would get a double click.
#pragma once

#include <cstdint>

namespace tarn::platform {

class DoubleClickRule {
public:
    static constexpr uint32_t kDefaultTimeMs = 500;
    static constexpr int kMaxDistance = 4;

    explicit DoubleClickRule(uint32_t timeMs = kDefaultTimeMs) : timeMs_(timeMs) {}

    // A left press at time (milliseconds) and (x, y): true when it completes
    // a double click. The press after a double click starts a new pair.
    bool LeftPress(uint32_t time, int x, int y);
    // Another button was pressed: the next left press starts a new pair.
    void OtherPress() { havePress_ = false; }
    uint32_t TimeMs() const { return timeMs_; }

private:
    uint32_t timeMs_;
    bool havePress_ = false;
    uint32_t time_ = 0;
    int x_ = 0;
    int y_ = 0;
};

// The double-click time of the system: SDL's double-click hint when it is
// set, else the platform's default.
uint32_t SystemDoubleClickTime();

}  // namespace tarn::platform
