#pragma once

#include <functional>
#include <optional>

#include "editor/editors/map/map_geometry.h"
#include "gui/controls/control_ref.h"
#include "gui/core/input_event.h"

namespace tarn {

class Control;
class HScrollBar;
class Panel;
class VScrollBar;

// The 450 by 450 panel that shows the cells of a map, nine by nine at the
// largest cell size and all of them at the smallest, with its scroll bars
// (value: the column and row of the top-left visible cell). It turns pointer
// positions into cells, scrolls with the bars and the wheel (Shift:
// sideways), one cell per notch, and zooms with Ctrl and the wheel. Its owner
// paints it, covering the whole view, and handles its presses.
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
    // The size cells are drawn at now (one of kZoomCellPixels) and its place
    // in that list (0: the largest).
    int CellPixels() const { return kZoomCellPixels[zoom_]; }
    int ZoomLevel() const { return zoom_; }
    // Cells of the given size (by its place in kZoomCellPixels), keeping the
    // cell under view pixel (anchorX, anchorY) where it is as far as the
    // scroll ranges allow; the bars' ranges follow.
    void SetZoomLevel(int level, int anchorX, int anchorY);
    // Columns and rows that are at least partly shown.
    int CellsShown() const;
    // The cell under a position in the view's pixels; none outside the view.
    std::optional<CellPoint> CellAt(int x, int y) const;
    // After a zoom, for the owner's status line.
    std::function<void()> ZoomHandler;
    // Characters typed while the view has the focus ("+" and "-" zoom).
    std::function<void(int character)> CharHandler;
    // Scrolls by whole cells, within the bars' ranges.
    void ScrollBy(int columns, int rows);
    void Invalidate() const;

private:
    ControlRef<Panel> view_;
    ControlRef<HScrollBar> horizontal_;
    ControlRef<VScrollBar> vertical_;
    int zoom_ = 0;
};

}  // namespace tarn
