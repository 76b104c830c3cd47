#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarn {

class ShowResource;
class Surface;

// The show editor's timeline: one row per cast member with a name column,
// a separator and the time area where the actions stand as bars, and the
// ruler under it. It holds the view (zoom, scroll, first row) and draws; the
// editor keeps the selection and changes the show. Times are in
// milliseconds, computed in 64 bits so that no sum of 32-bit times wraps.
class ShowTimeline {
public:
    static constexpr int kWidth = 725;
    static constexpr int kHeight = 140;
    static constexpr int kNameWidth = 100;
    static constexpr int kTimeLeft = 105;  // after the 5-pixel separator
    static constexpr int kTimeWidth = 620;
    static constexpr int kRowHeight = 20;
    static constexpr int kVisibleRows = 7;
    static constexpr int kRulerHeight = 40;
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 1000;

    // Pixels per second: 1, 10, 100 or 1000.
    int Zoom() const { return zoom_; }
    // "+" and "-": false (nothing changed) at the ends.
    bool ZoomIn();
    bool ZoomOut();

    // The time at the time area's left edge.
    std::int64_t Scroll() const { return scroll_; }
    void SetScroll(std::int64_t time) { scroll_ = time < 0 ? 0 : time; }
    std::size_t FirstRow() const { return firstRow_; }
    void SetFirstRow(std::size_t row) { firstRow_ = row; }

    std::int64_t XOfTime(std::int64_t time) const;
    std::int64_t TimeAtX(std::int64_t x) const;
    // The member row under y, none below the last member.
    std::optional<std::size_t> RowAt(int y, std::size_t castCount) const;
    int RowTop(std::size_t row) const;

    // Draws the rows of the show into the timeline's surface (kWidth by kHeight).
    void PaintRows(Surface& surface, const ShowResource& show,
                   std::optional<std::size_t> selectedRow) const;
    // Draws the ruler's ticks and labels; the ruler's x is the timeline's x.
    void PaintRuler(Surface& surface) const;

private:
    void PaintBar(Surface& surface, std::int64_t left, std::int64_t width, int top) const;

    int zoom_ = 10;
    std::int64_t scroll_ = 0;
    std::size_t firstRow_ = 0;
};

}  // namespace tarn
