/*
 * Builds the map panel with its two scroll bars and keeps scroll position and zoom consistent. The
 * bars hold the top-left cell and zoom_ the cell size; CellAt combines them. The wheel goes
 * through SetZoomLevel or ScrollBy, which move the bars, and a bar's change handler repaints the
 * panel. Create must come first: until then the position reads as 0 and scrolling does nothing.
 */
#include "editor/editors/map/map_view.h"

#include <algorithm>

#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

// Sets the range for the largest cell size, which matches zoom_ starting at 0.
bool SetUpBar(ScrollBar* bar) {
    if (bar == nullptr) return false;
    bar->SetMin(0);
    bar->SetMax(kViewScrollMax);
    bar->SetSmallStep(1);
    bar->SetPageStep(kViewCells);
    bar->SetValue(0);
    bar->SetFillColour(ConvertColour(MapView::kBarFillColour));
    return true;
}

// The view's panel paints no background: its owner's paint handler draws
// every visible cell on a black ground, which covers it.
class MapViewPanel : public Panel {
public:
    bool Paint() override { return true; }
    void OnChar(const KeyEvent& character) override {
        if (Owner != nullptr && Owner->CharHandler) Owner->CharHandler(character.Key);
    }

    MapView* Owner = nullptr;
};

}  // namespace

bool MapView::Create(Control* parent, int x, int y) {
    // Pixels of its own: redrawing the cells leaves the rest of the form as it is.
    Panel* view = BuildControl<MapViewPanel>([&](MapViewPanel* panel) {
        // The panel and the wheel handler keep this pointer, so the MapView must stay at its
        // address while they can be called.
        panel->Owner = this;
        return panel->CreateBase(parent, x, y, kViewPixels, kViewPixels, true, kControlTabGroup);
    });
    if (view == nullptr) return false;
    view_ = view;
    HScrollBar* horizontal =
        CreateHScrollBar(parent, x, y + kViewPixels, kViewPixels, kBarThickness);
    if (!SetUpBar(horizontal)) return false;
    horizontal_ = horizontal;
    VScrollBar* vertical = CreateVScrollBar(parent, x + kViewPixels, y, kBarThickness, kViewPixels);
    if (!SetUpBar(vertical)) return false;
    vertical_ = vertical;
    // The redraw handlers hold a reference they test on each change, not a bare pointer, as a bar
    // may outlive the panel.
    ControlRef<Panel> shown(view);
    const ControlHandler redraw = [shown](Control*) {
        if (Panel* v = shown.Get()) v->Invalidate();
    };
    horizontal->ChangeHandler = redraw;
    vertical->ChangeHandler = redraw;
    view->MouseWheelHandler = [this](Control*, const MouseEvent& wheel) {
        const int notches = wheel.Notches;
        if (wheel.Ctrl) {
            // Away from the designer zooms in (larger cells), about the pointer.
            const int level = std::clamp(zoom_ - notches, 0, kZoomLevels - 1);
            // Level 0 has the largest cells, so notches are subtracted: one notch away at level 2
            // gives level 1, 25-pixel cells.
            SetZoomLevel(level, wheel.X, wheel.Y);
            return true;
        }
        // Away from the designer scrolls up (or left with Shift).
        if (wheel.Shift) {
            ScrollBy(-notches, 0);
        } else {
            ScrollBy(0, -notches);
        }
        return true;
    };
    return true;
}

int MapView::ScrollX() const {
    const HScrollBar* bar = horizontal_.Get();
    return bar != nullptr ? bar->Value : 0;
}

int MapView::ScrollY() const {
    const VScrollBar* bar = vertical_.Get();
    return bar != nullptr ? bar->Value : 0;
}

std::optional<CellPoint> MapView::CellAt(int x, int y) const {
    return CellUnder(x, y, ScrollX(), ScrollY(), CellPixels());
}

int MapView::CellsShown() const {
    // Rounds up to count a cut-off cell: at 12 pixels 37 cells fit whole and this gives 38.
    return (kViewPixels + CellPixels() - 1) / CellPixels();
}

void MapView::SetZoomLevel(int level, int anchorX, int anchorY) {
    level = std::clamp(level, 0, kZoomLevels - 1);
    const int before = CellPixels();
    anchorX = std::clamp(anchorX, 0, kViewPixels - 1);
    anchorY = std::clamp(anchorY, 0, kViewPixels - 1);
    // The cell under the anchor is found with the old size, so this must precede the change of
    // zoom_. With scroll 10 and anchor 225, 50-pixel cells give column 14; at 25 pixels the anchor
    // is 9 cells in, so the new scroll is 5.
    const int column = ScrollX() + anchorX / before;
    const int row = ScrollY() + anchorY / before;
    zoom_ = level;
    const int after = CellPixels();
    const int most = ScrollMaximum(after);
    // The page step is one view of whole cells, at most the map's width and at least 1.
    const int page = std::max(1, std::min(WholeCellsShown(after), MapResource::kColumns));
    if (HScrollBar* bar = horizontal_.Get()) {
        // The range goes first: at the smallest cells the maximum is 0, and a value for larger
        // cells would lie outside it.
        bar->SetMax(most);
        bar->SetPageStep(page);
        bar->SetValue(std::clamp(column - anchorX / after, 0, most));
    }
    if (VScrollBar* bar = vertical_.Get()) {
        bar->SetMax(most);
        bar->SetPageStep(page);
        bar->SetValue(std::clamp(row - anchorY / after, 0, most));
    }
    // The bar values may come out unchanged, yet the cells have a new size and need drawing.
    Invalidate();
    if (ZoomHandler) ZoomHandler();
}

void MapView::ScrollBy(int columns, int rows) {
    // The sum is not clamped here; keeping it in range is left to the bar.
    if (HScrollBar* bar = horizontal_.Get(); bar != nullptr && columns != 0)
        bar->SetValue(bar->Value + columns);
    if (VScrollBar* bar = vertical_.Get(); bar != nullptr && rows != 0)
        bar->SetValue(bar->Value + rows);
}

void MapView::Invalidate() const {
    if (Panel* view = view_.Get()) view->Invalidate();
}

}  // namespace tarn
