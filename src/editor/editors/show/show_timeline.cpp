/*
 * Maps show times to pixels and back and, from one view state of zoom, scroll and first row,
 * paints the cast rows with their action bars and the ruler. Painting goes through the same
 * XOfTime that TimeAtX inverts, so a bar stands where a mouse position over it is read back as its
 * time, to within a pixel. The row painter relies on each member's actions being sorted by time.
 * The const methods leave the view alone, so a caller sets zoom, scroll and first row before it
 * paints.
 */
#include "editor/editors/show/show_timeline.h"

#include <algorithm>
#include <string>

#include "database/records/show_resource.h"
#include "editor/editors/show/show_timing.h"
#include "gui/controls/control.h"
#include "gui/core/display.h"
#include "gui/core/style.h"
#include "gui/core/surface.h"

namespace tarn {

namespace {

constexpr int kNameShade = 100;
constexpr int kSeparatorShade = 64;
constexpr int kRowTopShade = 116;
constexpr int kRowBottomShade = 162;
constexpr int kRowBandShade = 140;
constexpr int kSelectedShade = 150;
constexpr int kBarFrameStyle = 2;
// With 20-pixel rows and bars drawn from y + 2, this leaves two pixels free above and below a bar.
constexpr int kBarHeight = 16;

}  // namespace

// Steps by ten keep the zoom at 1, 10, 100 or 1000, which the ruler needs: its divisions of 10000
// and 100000 by the zoom then come out exact.
bool ShowTimeline::ZoomIn() {
    if (zoom_ >= kMaxZoom) return false;
    zoom_ *= 10;
    return true;
}

bool ShowTimeline::ZoomOut() {
    if (zoom_ <= kMinZoom) return false;
    zoom_ /= 10;
    return true;
}

// At zoom 10 and scroll 0, time 5000 gives 105 + 50 = 155. A time before the scroll position gives
// an x left of the time area, which the painters handle.
std::int64_t ShowTimeline::XOfTime(std::int64_t time) const {
    return kTimeLeft + MulDiv(time - scroll_, zoom_, 1000);
}

// One pixel at zoom 10 spans 100 ms, so x 155 gives 5000 and x 156 gives 5100; times in between
// cannot be reached at that zoom.
std::int64_t ShowTimeline::TimeAtX(std::int64_t x) const {
    return MulDiv(x - kTimeLeft, 1000, zoom_) + scroll_;
}

std::optional<std::size_t> ShowTimeline::RowAt(int y, std::size_t castCount) const {
    // Integer division truncates toward zero, so without this test a y of -5 would count as the
    // first visible row.
    if (y < 0) return std::nullopt;
    const std::size_t row = static_cast<std::size_t>(y / kRowHeight) + firstRow_;
    if (row >= castCount) return std::nullopt;
    return row;
}

int ShowTimeline::RowTop(std::size_t row) const {
    // Both indices become signed before the subtraction, because a row above the first visible one
    // would wrap as an unsigned difference.
    const std::int64_t top =
        (static_cast<std::int64_t>(row) - static_cast<std::int64_t>(firstRow_)) * kRowHeight;
    // Rows out of view collapse to just above or just below the timeline, so even a huge row index
    // fits an int. PaintRows stops on the lower limit.
    return static_cast<int>(std::clamp<std::int64_t>(top, -kRowHeight, kHeight));
}

void ShowTimeline::PaintBar(Surface& surface, std::int64_t left, std::int64_t width,
                            int top) const {
    // Only the part in view is drawn; a bar running past either end gets its
    // frame edge outside the time area, where the clip hides it.
    const std::int64_t right = left + width;
    // Clamping before the cast also keeps far-off 64-bit ends within int range, so a very long bar
    // costs no more than a visible one.
    const int drawLeft = static_cast<int>(std::max<std::int64_t>(left, kTimeLeft - 2));
    const int drawRight = static_cast<int>(std::min<std::int64_t>(right, kWidth + 2));
    const Style& style = GetStyle();
    Surface* image = style.FormBackground ? style.FormBackground : style.ControlBackground;
    // A zero-width image must take the plain fill: the remainder below would divide by zero.
    if (image != nullptr && image->Width > 0) {
        // The image's top-left part; a bar wider than the image repeats it.
        std::int64_t from = (drawLeft - left) % image->Width;
        for (int x = drawLeft; x < drawRight;) {
            const int part =
                static_cast<int>(std::min<std::int64_t>(image->Width - from, drawRight - x));
            surface.Blit(image, x, top, static_cast<int>(from), 0, part, kBarHeight);
            x += part;
            from = 0;
        }
    } else {
        surface.FillRect(drawLeft, top, drawRight - drawLeft, kBarHeight, style.FormFillColour);
    }
    surface.DrawFrame(drawLeft, top, drawRight - drawLeft, kBarHeight, kBarFrameStyle);
}

void ShowTimeline::PaintRows(Surface& surface, const ShowResource& show,
                             std::optional<std::size_t> selectedRow) const {
    surface.ShadeRect(0, 0, kNameWidth, kHeight, kNameShade);
    surface.ShadeRect(kNameWidth, 0, kTimeLeft - kNameWidth, kHeight, kSeparatorShade);
    for (std::size_t row = firstRow_; row < show.Cast.size(); ++row) {
        const int y = RowTop(row);
        if (y >= kHeight) break;
        const CastMember& member = show.Cast[row];
        surface.DrawText(member.Name.c_str(), static_cast<int>(member.Name.size()), 2, y, 96,
                         kRowHeight, kAlignLeft);
        // The top line, the bottom line and the 18-pixel band between them do not overlap, so the
        // three shades do not add up on any pixel.
        surface.ShadeRect(kTimeLeft, y, kTimeWidth, 1, kRowTopShade);
        surface.ShadeRect(kTimeLeft, y + kRowHeight - 1, kTimeWidth, 1, kRowBottomShade);
        surface.ShadeRect(kTimeLeft, y + 1, kTimeWidth, kRowHeight - 2, kRowBandShade);

        // Keeps bars out of the name column and separator, which are already painted by now.
        surface.SetClip(kTimeLeft, 0, kTimeWidth, kHeight);
        for (const CastAction& action : member.Actions) {
            const std::int64_t left = XOfTime(action.Time);
            // At least one pixel wide, so that a short action stays visible: 20 ms at zoom 10
            // would round to 0.
            const std::int64_t width =
                std::max<std::int64_t>(MulDiv(action.Length, zoom_, 1000), 1);
            // The rest of the row lies further right.
            if (left >= kTimeLeft + kTimeWidth) break;
            if (left + width < kTimeLeft) continue;
            PaintBar(surface, left, width, y + 2);
        }
        // The clip must be widened again before the selection shade, which covers the name column
        // too, and before the next row's name is drawn.
        surface.SetClip(0, 0, surface.Width, surface.Height);
        if (selectedRow && *selectedRow == row)
            surface.ShadeRect(0, y, kWidth, kRowHeight, kSelectedShade);
    }
}

void ShowTimeline::PaintRuler(Surface& surface) const {
    // A tick stands for 10000 ms at zoom 1, 1000 at zoom 10, 100 at zoom 100 and 10 at zoom 1000.
    const std::int64_t perTick = 10000 / zoom_;  // milliseconds per 10 pixels
    // A multiple of perTick near the left edge. At zoom 10 and scroll 1500 this is 1000, five
    // pixels left of the time area; at zoom 1000 adding 9 rounds up, so scroll 11 starts at 20.
    std::int64_t time = (scroll_ + 9) / perTick * perTick;
    std::int64_t x = XOfTime(time);
    const std::int64_t step = MulDiv(10, 1000, zoom_);
    // Ten ticks, so labels stand 100 pixels apart at every zoom.
    const std::int64_t labelEvery = 100000 / zoom_;
    const uint32_t black = ConvertColour(0x000000);
    surface.TextColour = black;
    // The first tick is drawn even left of the time area; the others while
    // they stay left of the timeline's end.
    while (true) {
        const int tickX = static_cast<int>(x);
        int length = 0;
        if (time % 1000 == 0) {
            length = 20;
        } else if (time % 100 == 0) {
            length = 10;
        } else if (time % 10 == 0) {
            length = 5;
        }
        if (length > 0) surface.FillRect(tickX, 0, 1, length, black);
        if (time % labelEvery == 0) {
            // Seconds below the long ticks, tenths a row higher.
            const bool seconds = time % 1000 == 0;
            // Time 12000 is labelled 12; 1500, which gets a label only at zoom 1000, shows its
            // tenths digit, 5.
            const std::string label = std::to_string(seconds ? time / 1000 : time / 100 % 10);
            surface.DrawText(label.c_str(), static_cast<int>(label.size()), tickX - 10,
                             seconds ? 20 : 10, 20, 20, kAlignCentre);
        }
        // Tested before stepping, so the last tick drawn lies left of x 725.
        if (x + 10 >= kWidth) break;
        x += 10;
        time += step;
    }
}

}  // namespace tarn
