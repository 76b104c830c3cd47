#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "database/records/cell_bytes.h"
#include "editor/editors/map/map_block.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_tool.h"
#include "editor/editors/map/map_view.h"
#include "editor/editors/map/paint_mode.h"
#include "editor/framework/resource_editor.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/undo_history.h"

namespace tarn {

class CheckBox;
class EditorContext;
class ImageResource;
class Label;
class MapResource;
class Panel;
class ShadeMap;
class ToolButton;
class RadioButton;
class Surface;
class VScrollBar;

// The editor of a map: a view of its cells (nine by nine up to all of them,
// by zoom) painted one layer at a time with a brush picked from a palette,
// with tools for stamps, rectangles, connected regions, picking a cell's
// value and copying cells. Changes go straight into the map (there is only
// "Close"), each press-to-release stroke, fill, paste, cut, sector change
// and attribute edit one step of the editor's undo history. Several can be
// open at once, one per map.
class MapEditor : public ResourceEditor {
public:
    explicit MapEditor(EditorContext& context);
    ~MapEditor() override;

    bool Open() override;
    UndoHistory* History() override { return &history_; }
    void HistoryChanged() override;

    MapResource* Map() const;
    int EditMode() const { return mode_; }
    const MapBrush& Brush() const { return brush_; }
    MapView& View() { return view_; }
    Panel* Palette() const { return palette_.Get(); }
    VScrollBar* PaletteBar() const { return paletteBar_.Get(); }
    Panel* Preview() const { return preview_.Get(); }
    // The surface tiles are drawn from now: the tile image this editor opened
    // with, while it is in the database and loaded; none otherwise.
    Surface* TileSurface() const;

    // Chooses mode m: its "View" box is checked, the palette's range follows.
    void SetMode(int mode);
    // One value (one tile) as the brush.
    void SetBrushValue(int value);
    // A stamp of columns by rows tiles with firstTile at its top-left.
    void SetStampBlock(int firstTile, int columns, int rows);
    // The attribute brush: kind with data accepted for it.
    void SetAttributeBrush(int kind, CellBytes data);
    // Asks for the data of kind in the attribute editor; on "Ok" it becomes
    // the brush, on "Cancel" the brush stays.
    void ChooseAttributeBrush(int kind);
    // Edits the data of the cell's attribute in the attribute editor (kinds
    // that carry data only); the kind stays.
    void EditCellAttribute(int column, int row);
    void OpenSectorEditor(int sector);
    // Asks and deletes sector n (never the last one left).
    void DeleteSector(int n);
    void Fill();
    void AddSector();
    void OpenProperties();
    // Writes the map as the view draws it (every cell at 50 pixels, the
    // layers whose "View" box is checked) into a PNG file named in an input box.
    void ExportPicture();

    MapTool Tool() const { return tool_; }
    void SetTool(MapTool tool);
    ToolButton* ButtonOf(MapTool tool) const;
    Label* StatusLine() const { return status_.Get(); }
    // The selected cells of the Select tool, while there are any.
    const std::optional<CellRect>& Selection() const { return selection_; }
    bool Pasting() const { return pasting_; }
    // Ctrl+C: the selected cells, every layer, onto the clipboard as text.
    void CopySelection();
    // Ctrl+X: copies, then clears the selected cells; Delete only clears them.
    void CutSelection();
    void ClearSelection();
    // Ctrl+V: the clipboard's block follows the pointer until a left click
    // places it; foreign text pastes nothing and says so in the status line.
    void StartPaste();
    void CancelPaste();
    // Larger cells for steps above 0, smaller below, about the pointer when
    // it is over the view (else about the view's centre).
    void ZoomBy(int steps);

    // Records a change already made to the map as one undo step, marks the
    // database changed and redraws.
    void RecordChange(std::unique_ptr<UndoStep> command);

private:
    bool BuildControls(Form& form);
    void PaintView(Control* view);
    void PaintPalette(Control* palette);
    void PaintPreview(Control* preview);
    void PaintOverlays(Control* view);
    void OutlineCells(Control* view, const CellRect& rect, unsigned colour);
    // Presses and moves on the view and the palette, with the keys and
    // buttons held at each.
    void ViewPressed(const MouseEvent& press);
    void ViewMoved(const MouseEvent& move);
    void ViewReleased();
    void PalettePressed(const MouseEvent& press);
    void PaletteMoved(const MouseEvent& move);
    bool HandleKey(const KeyEvent& key);
    void HandleChar(int character);
    void UpdateStatus();
    void SetNote(std::string note);
    // The cell under a view position, clamped into the view (for drags).
    std::optional<CellPoint> ClampedCellAt(int x, int y) const;
    // "set" (or "clear") with the brush at offset (dc, dr) of a stamp, the
    // in-cell position (0, 0): what the rectangle and the bucket put in a cell.
    void SetCell(CellContent& cell, int dc, int dr, bool set) const;
    void FillRectangle(const CellRect& rect, bool set);
    void BucketFill(int column, int row, bool set);
    void PickAt(int column, int row);
    void PlaceBlock(int column, int row);
    // Paints ("set" or "clear") the cells along the straight line between two
    // positions in map pixels, the first one excluded; nothing outside the view.
    void PaintLine(int fromX, int fromY, int toX, int toY, bool set);
    void PaintAt(int mapX, int mapY, bool set);
    void UpdatePaletteRange();
    void Changed();
    void RedrawAll();
    const PaintMode& Mode() const { return *modes_[static_cast<std::size_t>(mode_)]; }
    MapLayers Layers() const;
    // The sector left the map: its form, if open on it, stores nothing more.
    void SectorLeft(const MapSector* sector);

    const ImageResource* tileImage_ = nullptr;
    int mode_ = kLayerGround;
    MapBrush brush_;
    std::array<std::unique_ptr<PaintMode>, kMapLayerCount> modes_;
    UndoHistory history_;
    MapView view_;
    MapCellCache cells_;
    MapViewPicture viewPicture_;
    ControlRef<Panel> palette_;
    ControlRef<VScrollBar> paletteBar_;
    ControlRef<Panel> preview_;
    std::array<ControlRef<RadioButton>, kMapLayerCount> modeButtons_;
    std::array<ControlRef<CheckBox>, kMapLayerCount> viewBoxes_;
    // The last position of the stroke under way, in map pixels (the view's
    // scrolled origin added), while it lies in the view.
    std::optional<std::pair<int, int>> strokeAt_;
    // What the stroke painted last, so a line does not repaint one cell (or
    // one wall handle) over and over.
    int lastPainted_ = -1;

    MapTool tool_ = MapTool::Brush;
    // The tool Pick returns to.
    MapTool toolBeforePick_ = MapTool::Brush;
    std::array<ControlRef<ToolButton>, kMapToolCount> toolButtons_;
    ControlRef<Label> status_;
    std::string note_;
    CellPoint pointerCell_;
    // A rectangle being dragged (rectangle fill, select): where it started,
    // where the pointer is, and with which button.
    std::optional<CellPoint> dragFrom_;
    CellPoint dragTo_;
    int dragButton_ = 0;
    std::optional<CellRect> selection_;
    bool pasting_ = false;
    MapBlock pasteBlock_;
    std::optional<CellPoint> pasteAt_;
    // Half weights for the paste preview's blend.
    std::unique_ptr<ShadeMap> halfAlpha_;
    // The palette square (column, tile row) a stamp drag started on.
    std::optional<std::pair<int, int>> stampFrom_;
};

// The open map editor of map, or none.
MapEditor* MapEditorOf(EditorContext& context, const MapResource* map);

}  // namespace tarn
