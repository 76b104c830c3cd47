#include "gui/controls/scroll_geometry.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(ScrollGeometry, ThumbLengthAndStart) {
    struct Case {
        int length, min, max, value, page, start, thumb;
    };
    const Case cases[] = {
        {232, 0, 100, 0, 1, 16, 6},       // tiny page: at least 6 pixels
        {232, 0, 100, 100, 1, 210, 6},    // at the end: track end minus the thumb
        {232, 0, 100, 50, 100, 66, 100},  // page as large as the range: half the track
        {132, 0, 0, 0, 1, 16, 100},       // empty range fills the track
        {132, 5, 5, 5, 10, 16, 100},
    };
    for (const Case& c : cases) {
        const ThumbSpan t = ComputeThumb(c.length, c.min, c.max, c.value, c.page);
        EXPECT_EQ(t.Start, c.start) << c.length << " " << c.value;
        EXPECT_EQ(t.Length, c.thumb) << c.length << " " << c.value;
    }
}

TEST(ScrollGeometry, DraggingToEitherEndGivesMinAndMaxExactly) {
    const int length = 232, min = 3, max = 77, page = 10;
    const ThumbSpan t = ComputeThumb(length, min, max, min, page);
    const int grab = 2;
    EXPECT_EQ(ThumbDragValue(length, min, max, t.Length, 16 + grab, grab), min);
    EXPECT_EQ(ThumbDragValue(length, min, max, t.Length, length - 16 - t.Length + grab, grab), max);
    EXPECT_EQ(ThumbDragValue(length, min, max, t.Length, -500, grab), min);
    EXPECT_EQ(ThumbDragValue(length, min, max, t.Length, 5000, grab), max);
}

TEST(ScrollGeometry, DragWithoutTravelStaysAtTheMinimum) {
    // A thumb that fills the track has nowhere to go (no division by zero).
    EXPECT_EQ(ThumbDragValue(40, 0, 10, 8, 30, 0), 0);
    EXPECT_EQ(ThumbDragValue(20, 0, 10, 6, 30, 0), 0);
}

}  // namespace
}  // namespace tarn
