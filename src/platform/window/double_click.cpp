#include "platform/window/double_click.h"

#include <SDL_hints.h>

#include <cstdlib>

namespace tarn::platform {

bool DoubleClickRule::LeftPress(uint32_t time, int x, int y) {
    const bool pair = havePress_ && time - time_ <= timeMs_ && std::abs(x - x_) <= kMaxDistance &&
                      std::abs(y - y_) <= kMaxDistance;
    havePress_ = !pair;
    time_ = time;
    x_ = x;
    y_ = y;
    return pair;
}

uint32_t SystemDoubleClickTime() {
    // SDL reads this hint from the environment; read it there without SDL,
    // which the headless back end never opens.
    const char* hint = std::getenv(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    if (hint != nullptr && *hint != '\0') {
        const long value = std::strtol(hint, nullptr, 10);
        if (value > 0) return static_cast<uint32_t>(value);
    }
    return DoubleClickRule::kDefaultTimeMs;
}

}  // namespace tarn::platform
