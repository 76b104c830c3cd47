/*
 * Converts a scroll value into thumb pixels and a dragged thumb back into a value. Both directions
 * must use the same 32 pixels for the buttons and the same free travel, or the thumb would jump
 * when grabbed. Ranges are computed as doubles, so max - min cannot overflow an int.
 */
#include "gui/controls/scroll_geometry.h"

#include <algorithm>
#include <cmath>

namespace tarn {

ThumbSpan ComputeThumb(int barLength, int min, int max, int value, int pageStep) {
    ThumbSpan thumb;
    const int track = barLength - 32;
    if (max <= min) {
        // An empty range leaves nothing to scroll, so the thumb fills the track.
        thumb.Length = std::max(0, track);
        return thumb;
    }
    const double range = static_cast<double>(max) - min;
    const double share = static_cast<double>(pageStep) / (range + pageStep);
    // With length 132, range 0 to 100 and page step 25, the share is 25 / 125 and the thumb 20
    // pixels. That leaves 80 free, so value 50 starts at 16 + 40 = 56.
    thumb.Length = std::max(6, static_cast<int>(share * track));
    const double free = static_cast<double>(barLength) - thumb.Length - 32;
    thumb.Start =
        16 + static_cast<int>(std::floor(free / range * (static_cast<double>(value) - min)));
    return thumb;
}

int ThumbDragValue(int barLength, int min, int max, int thumbLength, int position, int grabOffset) {
    // With no room for the thumb to travel every position means the minimum.
    const int travel = barLength - std::min(barLength - 32, thumbLength) - 32;
    if (travel <= 0 || max <= min) return min;
    const double range = static_cast<double>(max) - min;
    // The reverse of that example: position 60 with grab offset 4 gives 100 / 80 * 40 = 50.
    const double v =
        std::floor(range / travel * (static_cast<double>(position) - grabOffset - 16) + min);
    return static_cast<int>(std::clamp(v, static_cast<double>(min), static_cast<double>(max)));
}

}  // namespace tarn
