#pragma once

namespace tarn {

// Thumb of a scroll bar along its length: the track lies between the two
// 16-pixel buttons.
struct ThumbSpan {
    int Start = 16;
    int Length = 0;
};

ThumbSpan ComputeThumb(int barLength, int min, int max, int value, int pageStep);

// Value for a thumb dragged so that the pointer is at `position` along the
// bar, `grabOffset` pixels into the thumb; clamped to [min, max].
int ThumbDragValue(int barLength, int min, int max, int thumbLength, int position, int grabOffset);

}  // namespace tarn
