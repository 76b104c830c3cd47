#pragma once

#include <array>
#include <memory>
#include <optional>

#include "database/cell_bytes.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_view.h"
#include "editor/editors/map/paint_mode.h"
#include "editor/shell/resource_editor.h"
#include "editor/undo/undo_stack.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class CheckBox;
class EditorContext;
class ImageResource;
class MapResource;
class Panel;
class RadioButton;
class Surface;
class VScrollBar;

// The editor of a map: a view of nine by nine cells painted one layer at a
// time with a brush picked from a palette. Changes go straight into the map
// (there is only "Close"), each press-to-release stroke, fill, sector
// change and attribute edit one step of the editor's undo history. Several
// can be open at once, one per map.
class MapEditor : public ResourceEditor {
public:
    explicit MapEditor(EditorContext& context);
    ~MapEditor() override;

    bool Open() override;
    UndoStack* History() override { return &history_; }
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
    void SetBrushValue(int value);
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

    // Records a change already made to the map as one undo step, marks the
    // database changed and redraws.
    void RecordChange(std::unique_ptr<EditCommand> command);

private:
    bool BuildControls(Form& form);
    void PaintView(Control* view);
    void PaintPalette(Control* palette);
    void PaintPreview(Control* preview);
    void ViewPressed(int button, int x, int y);
    void ViewMoved(int x, int y);
    void ViewReleased();
    void PalettePressed(int button, int x, int y);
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
    UndoStack history_;
    MapView view_;
    MapCellCache cells_;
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
};

// The open map editor of map, or none.
MapEditor* MapEditorOf(EditorContext& context, const MapResource* map);

}  // namespace tarn
