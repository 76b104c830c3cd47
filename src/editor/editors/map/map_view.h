#pragma once

#include <optional>

#include "editor/editors/map/map_geometry.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class HScrollBar;
class Panel;
class VScrollBar;

// Whether Shift was held at the pointer event being handled (its button
// state, not the keyboard now).
bool ShiftWithPointer();

// The 450 by 450 panel that shows nine by nine cells of a map, with its
// scroll bars (value: the column and row of the top-left visible cell). It
// turns pointer positions into cells and scrolls with the bars and the wheel
// (Shift: sideways), one cell per notch. Its owner paints it, covering the
// whole view, and handles its presses.
class MapView {
public:
    static constexpr int kBarThickness = 16;
    // The scroll bars' fill colour, 0x00BBGGRR.
    static constexpr unsigned kBarFillColour = 0xA2A2A2;

    // Builds the view at (x, y) of parent, the horizontal bar below it and the
    // vertical bar to its right; false when a control cannot be made.
    bool Create(Control* parent, int x, int y);

    Panel* View() const { return view_.Get(); }
    HScrollBar* Horizontal() const { return horizontal_.Get(); }
    VScrollBar* Vertical() const { return vertical_.Get(); }
    int ScrollX() const;
    int ScrollY() const;
    // The cell under a position in the view's pixels; none outside the view.
    std::optional<CellPoint> CellAt(int x, int y) const;
    // Scrolls by whole cells, within the bars' ranges.
    void ScrollBy(int columns, int rows);
    void Invalidate() const;

private:
    ControlRef<Panel> view_;
    ControlRef<HScrollBar> horizontal_;
    ControlRef<VScrollBar> vertical_;
};

}  // namespace tarn
