/*
 * Runs the map editing window: builds its controls, paints the view, palette and preview, and
 * turns mouse and key input into cell changes. The tool decides which cells a gesture reaches,
 * while the mode object for the chosen layer decides what setting, clearing, picking or comparing
 * means there. Changes are collected in commands that hold a cell's content before and after;
 * brush strokes push theirs to history_ bit by bit until the button is released, and whole
 * operations go through RecordChange as one step. Methods that ask the user something hold an
 * EditorWait and must test it before they touch the editor or map again.
 */
#include "editor/editors/map/map_editor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "editor/editors/map/attribute_data.h"
#include "editor/editors/map/attribute_editor.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_picture.h"
#include "editor/editors/map/map_properties_editor.h"
#include "editor/editors/map/sector_editor.h"
#include "editor/editors/map/tile_image.h"
#include "editor/editors/map/tool_button.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/core/shade_map.h"
#include "gui/core/surface.h"
#include "platform/window/platform_window.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

constexpr int kFormWidth = 650;
// Taller than the view and the mode rows need: the tool row and the status
// line lie below the view. It fits below the menu bar of an 800 x 600 screen.
constexpr int kFormHeight = 578;
constexpr int kViewX = 6;
constexpr int kViewY = 30;
// The right-hand column starts past the view, its scroll bar and a gap of 6. The palette, the
// preview and the mode rows are stacked in it, each placed from the one above, so a new palette
// height moves the rest along.
constexpr int kRightX = kViewX + kViewPixels + MapView::kBarThickness + 6;
constexpr int kPaletteWidth = PaintMode::kPaletteColumns * kCellPixels;
constexpr int kPaletteHeight = PaintMode::kPaletteRows * kCellPixels;
constexpr int kPreviewY = kViewY + kPaletteHeight + 6;
constexpr int kModeRowsY = kPreviewY + kCellPixels + 6;
constexpr int kModePitch = 21;
constexpr int kToolsY = kViewY + kViewPixels + MapView::kBarThickness + 6;
constexpr int kButtonsY = kToolsY + 28;
constexpr int kStatusY = kButtonsY + 26;
constexpr int kStatusHeight = 20;
// In the order of the MapTool numbers. BuildControls leaves 4 pixels after each button, so the
// first three start at x = 6, 70 and 178.
constexpr int kToolWidths[kMapToolCount] = {60, 104, 88, 50, 60};

// Outlines over the view, 0x00BBGGRR: a rectangle being dragged, the
// selection, and a block being pasted.
constexpr unsigned kDragOutlineColour = 0xFFFFFF;
// Blue is the high byte, so 0x00FFFF is yellow and 0xFFFF00 below is cyan.
constexpr unsigned kSelectionOutlineColour = 0x00FFFF;
constexpr unsigned kPasteOutlineColour = 0xFFFF00;
constexpr int kOutlinePixels = 2;
// The paste preview's blend weight (of 256): half the block, half the map.
constexpr std::uint8_t kHalfWeight = 128;

// Virtual keys of "+" and "-" on keyboards that send them as keys.
constexpr int kKeyPlus = 0xBB;
constexpr int kKeyMinus = 0xBD;
// The number pad sends codes of its own, so HandleKey tests both pairs.
constexpr int kKeyPadPlus = 0x6B;
constexpr int kKeyPadMinus = 0x6D;

// One row of the mode list: the radio button's text, and whether the "View" box beside it starts
// ticked.
struct ModeRow {
    const char* Caption;
    bool ViewAtStart;
};
// Indexed by MapLayer, so the order has to follow that enum. Layers that start unticked become
// visible once their mode is chosen, because SetMode ticks the box.
constexpr ModeRow kModeRows[kMapLayerCount] = {
    {"Ground Tiles", true}, {"Bg Tiles", true}, {"Fg Tiles", true}, {"Ceiling Tiles", true},
    {"Attributes", false},  {"Sectors", false}, {"Walls", false},
};

// Numbers the cells column by column: the cell below is one further, the cell to the right kRows
// further. The number is unique only for cells inside the map, so test InMap first where a
// position may lie outside.
int CellIndex(int column, int row) {
    return column * MapResource::kRows + row;
}

bool InMap(int column, int row) {
    return column >= 0 && row >= 0 && column < MapResource::kColumns && row < MapResource::kRows;
}

// Changes cell (column, row) of map, its attribute data included, through
// change(content), and records the change in command when there is one.
template <class Change>
void ChangeCell(MapResource& map, CellsCommand& command, int column, int row, Change change) {
    // change works on a copy, and the map is written only when the copy ends up different. That is
    // why a command can stay empty after a whole fill, which the callers test before they record a
    // step.
    CellContent before = CellContent::Of(map, column, row);
    CellContent after = before;
    change(after);
    if (after == before) return;
    after.ApplyTo(map, column, row);
    // Both contents are moved away here, so the map has to be written before this line.
    command.Record(CellIndex(column, row), std::move(before), std::move(after));
}

}  // namespace

// Makes one mode object per layer and stores it under the layer's number, which is how mode_ finds
// it. The form is not made until Open.
MapEditor::MapEditor(EditorContext& context) : ResourceEditor(context) {
    for (int layer = 0; layer < kMapLayerCount; ++layer)
        modes_[static_cast<std::size_t>(layer)] = MakePaintMode(layer);
}

MapEditor::~MapEditor() {
    // The form's handlers point into this editor's members.
    DestroyForm();
}

// Null when there is no resource or it is not a map, so callers test the result before use.
MapResource* MapEditor::Map() const {
    return dynamic_cast<MapResource*>(EditedResource);
}

Surface* MapEditor::TileSurface() const {
    return TileSurfaceOf(Context(), tileImage_);
}

// Finds the open editor of a map. An editor that has the map but no form is passed over, and null
// comes back when no editor fits.
MapEditor* MapEditorOf(EditorContext& context, const MapResource* map) {
    if (map == nullptr) return nullptr;
    for (const auto& editor : context.Editors().Editors()) {
        auto* mapEditor = dynamic_cast<MapEditor*>(editor.get());
        if (mapEditor != nullptr && mapEditor->EditedResource == map &&
            mapEditor->EditorForm() != nullptr)
            return mapEditor;
    }
    return nullptr;
}

// Fails for a resource that is not a map, without a valid tile image (the user is told), or when
// the form or a control cannot be made. The form is handed over by SetForm before the controls are
// built, so it already belongs to the editor if BuildControls fails.
bool MapEditor::Open() {
    MapResource* map = Map();
    if (map == nullptr) return false;
    const ImageResource* image = FindTileImage(Context());
    if (image == nullptr) {
        Context().Dialogue().ShowMessage("The resource \"" + map->ResourceName() +
                                         "\" cannot be editted until a valid tile image is "
                                         "selected in the options resource!");
        return false;
    }
    // Set before the controls and the mode, because TileSurface() reads it and the palette's range
    // is worked out from that surface.
    tileImage_ = image;
    Context().SetMapTileImage(image);
    Form* form =
        CreateCentredForm(kFormWidth, kFormHeight, EditorCaption("Map", map->ResourceName()));
    if (form == nullptr) return false;
    SetForm(form);
    if (!BuildControls(*form)) return false;
    form->KeyDownHandler = [this](Control*, const KeyEvent& key) { return HandleKey(key); };
    // The mode and tool come after BuildControls: they check the radio button, tick the "View"
    // box, set the palette's scroll range and mark the tool button, and would pass over controls
    // that do not exist yet.
    SetMode(kLayerGround);
    SetTool(MapTool::Brush);
    form->BringToFront();
    return true;
}

// Creates the controls group by group and returns false at the first one that cannot be made. The
// handlers capture this, so the form must not outlive the editor; the destructor destroys it for
// that reason.
bool MapEditor::BuildControls(Form& form) {
    if (!view_.Create(&form, kViewX, kViewY)) return false;
    Panel* view = view_.View();
    view->SetPaintHandler([this](Control* v) { PaintView(v); });
    view->MouseDownHandler = [this](Control*, const MouseEvent& press) { ViewPressed(press); };
    view->MouseMoveHandler = [this](Control*, const MouseEvent& move) { ViewMoved(move); };
    view->MouseUpHandler = [this](Control*, const MouseEvent&) { ViewReleased(); };
    view_.CharHandler = [this](int character) { HandleChar(character); };
    view_.ZoomHandler = [this] {
        // A stroke goes on in the new cell size's pixels.
        strokeAt_.reset();
        // The status line shows the zoom as a percentage.
        UpdateStatus();
    };

    // Each control is created only if the one before it was, so the single test of preview below
    // covers the palette, its bar and the preview.
    Panel* palette = CreatePanel(&form, kRightX, kViewY, kPaletteWidth, kPaletteHeight, true);
    VScrollBar* bar = palette ? CreateVScrollBar(&form, kRightX + kPaletteWidth, kViewY,
                                                 MapView::kBarThickness, kPaletteHeight)
                              : nullptr;
    Panel* preview =
        bar ? CreatePanel(&form, kRightX, kPreviewY, kCellPixels, kCellPixels, true) : nullptr;
    if (preview == nullptr) return false;
    for (Panel* panel : {palette, preview}) {
        panel->Background = nullptr;
        // Black ground, since the paint handlers return without drawing when there is no map to
        // show.
        panel->FillColour = ConvertColour(0);
    }
    palette_ = palette;
    paletteBar_ = bar;
    preview_ = preview;
    palette->SetPaintHandler([this](Control* p) { PaintPalette(p); });
    palette->MouseDownHandler = [this](Control*, const MouseEvent& press) {
        PalettePressed(press);
    };
    palette->MouseMoveHandler = [this](Control*, const MouseEvent& move) { PaletteMoved(move); };
    palette->MouseUpHandler = [this](Control*, const MouseEvent&) {
        stampFrom_.reset();
        // Back to the view, so "+" and "-" zoom after a brush is chosen.
        if (Panel* v = view_.View()) SetFocus(v);
    };
    preview->SetPaintHandler([this](Control* p) { PaintPreview(p); });
    // An empty range for now; UpdatePaletteRange sets the real maximum when Open chooses the first
    // mode.
    bar->SetMin(0);
    bar->SetMax(0);
    bar->SetSmallStep(1);
    bar->SetPageStep(PaintMode::kPaletteRows);
    bar->SetFillColour(ConvertColour(MapView::kBarFillColour));
    // The handler keeps a ControlRef instead of the raw pointer and tests it before use, so
    // scrolling does not depend on the palette still being there.
    ControlRef<Panel> paletteRef(palette);
    bar->ChangeHandler = [paletteRef](Control*) {
        if (Panel* p = paletteRef.Get()) p->Invalidate();
    };
    if (CreateCaptionedButton(&form, kRightX + kCellPixels + 8, kPreviewY + 13, 100, 24,
                              "Add Sector", [this](Control*) { AddSector(); }) == nullptr)
        return false;

    // One row per layer, 21 pixels apart: a radio button that chooses the mode and a box that
    // shows the layer. The row number m is captured by value, as the loop variable is gone when
    // the handler runs.
    for (int m = 0; m < kMapLayerCount; ++m) {
        const int y = kModeRowsY + m * kModePitch;
        RadioButton* radio = CreateRadioButton(&form, kRightX, y, 110, 20);
        CheckBox* box = radio ? CreateCheckBox(&form, kRightX + 112, y, 60, 20) : nullptr;
        if (box == nullptr) return false;
        radio->SetText(kModeRows[m].Caption);
        radio->ClickHandler = [this, m](Control*) { SetMode(m); };
        box->SetText("View");
        box->SetChecked(kModeRows[m].ViewAtStart);
        // Repainting is enough here, because Layers() reads the boxes anew for each drawing.
        box->ClickHandler = [this](Control*) { view_.Invalidate(); };
        modeButtons_[static_cast<std::size_t>(m)] = radio;
        viewBoxes_[static_cast<std::size_t>(m)] = box;
    }

    int toolX = kViewX;
    for (int t = 0; t < kMapToolCount; ++t) {
        ToolButton* button = CreateToolButton(&form, toolX, kToolsY, kToolWidths[t], 24);
        if (button == nullptr) return false;
        button->SetText(kMapTools[t].Name);
        const auto tool = static_cast<MapTool>(t);
        button->ClickHandler = [this, tool](Control*) {
            SetTool(tool);
            // Back to the view, so the keys and "+" and "-" reach the editor.
            if (Panel* v = view_.View()) SetFocus(v);
        };
        toolButtons_[static_cast<std::size_t>(t)] = button;
        toolX += kToolWidths[t] + 4;
    }
    Label* status = CreateLabel(&form, kViewX, kStatusY, kFormWidth - 2 * kViewX, kStatusHeight);
    if (status == nullptr) return false;
    status_ = status;

    // The chain stops at the first button that cannot be created, and its outcome is the result of
    // the whole method.
    return CreateCaptionedButton(&form, kViewX, kButtonsY, 90, 24, "Close",
                                 [this](Control*) { Context().CloseResourceEditor(this); }) &&
           CreateCaptionedButton(&form, kViewX + 96, kButtonsY, 90, 24, "Fill",
                                 [this](Control*) { Fill(); }) &&
           CreateCaptionedButton(&form, kViewX + 192, kButtonsY, 100, 24, "Properties",
                                 [this](Control*) { OpenProperties(); }) &&
           CreateCaptionedButton(&form, kViewX + 298, kButtonsY, 130, 24, "Export Picture...",
                                 [this](Control*) { ExportPicture(); });
}

// Reads the visible layers straight from the "View" boxes, so no second copy has to be kept in
// step. A missing box counts as a hidden layer, and clear walls get handles only in the wall mode.
MapLayers MapEditor::Layers() const {
    MapLayers layers;
    for (int m = 0; m < kMapLayerCount; ++m) {
        const CheckBox* box = viewBoxes_[static_cast<std::size_t>(m)].Get();
        layers.Shown[static_cast<std::size_t>(m)] = box != nullptr && box->Checked;
    }
    layers.WallHandles = mode_ == kLayerWalls;
    return layers;
}

// Draws the cells through viewPicture_, which redraws only what changed, and then the outlines and
// paste preview on top.
void MapEditor::PaintView(Control* view) {
    const MapResource* map = Map();
    if (map == nullptr || !Context().Holds(map)) {
        view->FillRect(0, 0, view->Width, view->Height, ConvertColour(0));
        // The fill has overwritten the cells, so the picture must be told. Otherwise a later Draw
        // with no changed cell would leave the view black.
        viewPicture_.Covered();
        return;
    }
    const int shown = view_.CellsShown();
    viewPicture_.Draw(*view, *map, TileSurface(),
                      MapArea{view_.ScrollX(), view_.ScrollY(), shown, shown, view_.CellPixels()},
                      Layers(), cells_);
    PaintOverlays(view);
}

// Draws four bars just inside the rectangle's edges. With scroll 3 and cells of 50 pixels, columns
// 5 to 6 start at x = 100, are 100 wide, and have their right bar at x = 198. A rectangle scrolled
// partly out of view gives coordinates outside the view; nothing is clipped here.
void MapEditor::OutlineCells(Control* view, const CellRect& rect, unsigned colour) {
    // Tells viewPicture_ that its pixels were drawn over, so that the next Draw copies the picture
    // again and the old outline does not stay behind.
    viewPicture_.Covered();
    const int size = view_.CellPixels();
    const int x = (rect.Left - view_.ScrollX()) * size;
    const int y = (rect.Top - view_.ScrollY()) * size;
    const int width = rect.Width() * size;
    const int height = rect.Height() * size;
    const std::uint32_t pixel = ConvertColour(colour);
    view->FillRect(x, y, width, kOutlinePixels, pixel);
    view->FillRect(x, y + height - kOutlinePixels, width, kOutlinePixels, pixel);
    view->FillRect(x, y, kOutlinePixels, height, pixel);
    view->FillRect(x + width - kOutlinePixels, y, kOutlinePixels, height, pixel);
}

// Draws in a fixed order, later over earlier: the selection, the rectangle being dragged, then the
// block being pasted. The drag outline belongs to the two tools that drag over the view.
void MapEditor::PaintOverlays(Control* view) {
    if (selection_) OutlineCells(view, *selection_, kSelectionOutlineColour);
    if (dragFrom_ && (tool_ == MapTool::RectangleFill || tool_ == MapTool::Select))
        OutlineCells(
            view, CellRect::Between(dragFrom_->Column, dragFrom_->Row, dragTo_.Column, dragTo_.Row),
            kDragOutlineColour);
    if (!pasting_ || !pasteAt_ || pasteBlock_.Empty()) return;
    // Made on first use and kept. It is as large as a cell at full size and has the same weight
    // everywhere, so any part of it blends alike.
    if (halfAlpha_ == nullptr) {
        halfAlpha_ = std::make_unique<ShadeMap>(kCellPixels, kCellPixels);
        std::fill(halfAlpha_->Data.begin(), halfAlpha_->Data.end(), kHalfWeight);
    }
    // The block, half over the map, each cell's picture blended in.
    viewPicture_.Covered();
    const int size = view_.CellPixels();
    const MapLayers layers = Layers();
    Surface* tiles = TileSurface();
    for (int r = 0; r < pasteBlock_.Height; ++r) {
        for (int c = 0; c < pasteBlock_.Width; ++c) {
            const int column = pasteAt_->Column + c;
            const int row = pasteAt_->Row + r;
            if (!InMap(column, row)) continue;
            const MapCell cell = pasteBlock_.At(c, r).Cell();
            // Comes from the same cache and with the same layers as the view itself, so the
            // preview shows the cells as they will look once placed, without hidden layers.
            Surface* picture = cells_.Picture(cell, tiles, layers, *view, size);
            if (picture == nullptr) continue;
            view->BlitAlpha(picture, halfAlpha_.get(), (column - view_.ScrollX()) * size,
                            (row - view_.ScrollY()) * size, 0, 0, size, size);
        }
    }
    // The outline ends at the map's edge, like the paste itself. A block 4 wide at the last column
    // but one would reach two columns too far and is cut back to the last column.
    const int right = std::min(MapResource::kColumns - 1, pasteAt_->Column + pasteBlock_.Width - 1);
    const int bottom = std::min(MapResource::kRows - 1, pasteAt_->Row + pasteBlock_.Height - 1);
    OutlineCells(view, CellRect{pasteAt_->Column, pasteAt_->Row, right, bottom},
                 kPasteOutlineColour);
}

// The scroll bar's value is the palette row shown at the top, the same value PalettePressed adds
// when it works out what was pressed.
void MapEditor::PaintPalette(Control* palette) {
    const MapResource* map = Map();
    const VScrollBar* bar = paletteBar_.Get();
    if (map == nullptr || bar == nullptr || !Context().Holds(map)) return;
    Mode().DrawPalette(*palette, bar->Value, *map, TileSurface());
}

void MapEditor::PaintPreview(Control* preview) {
    const MapResource* map = Map();
    if (map == nullptr || !Context().Holds(map)) return;
    Mode().DrawPreview(*preview, brush_, *map, TileSurface());
}

// Switches the layer being edited; numbers outside the layers are ignored. brush_ is left as it
// was, so its value carries over into the new mode.
void MapEditor::SetMode(int mode) {
    if (mode < 0 || mode >= kMapLayerCount) return;
    mode_ = mode;
    // The radio button's click handler calls SetMode again. Clicking only when it is not yet
    // checked ends that loop, and also lets code that calls SetMode directly move the mark.
    if (RadioButton* radio = modeButtons_[static_cast<std::size_t>(mode)].Get()) {
        if (!radio->Checked) radio->Click();
    }
    // The layer being edited is shown even if its box was off, or painting would have no visible
    // result.
    if (CheckBox* box = viewBoxes_[static_cast<std::size_t>(mode)].Get()) box->SetChecked(true);
    UpdatePaletteRange();
    RedrawAll();
}

// The maximum depends on the mode, the map and the tile surface, so it is worked out again after a
// mode change and after each recorded change.
void MapEditor::UpdatePaletteRange() {
    const MapResource* map = Map();
    if (VScrollBar* bar = paletteBar_.Get(); bar != nullptr && map != nullptr)
        bar->SetMax(Mode().PaletteMaximum(*map, TileSurface()));
}

// Goes back to a brush of one cell, so that an earlier stamp's size does not stick to the new
// value. The attribute data in the brush is left alone.
void MapEditor::SetBrushValue(int value) {
    brush_.Value = value;
    brush_.Columns = 1;
    brush_.Rows = 1;
    RedrawAll();
}

// Sets a brush of several tiles by its top-left tile and size; sizes below 1 are raised to 1.
void MapEditor::SetStampBlock(int firstTile, int columns, int rows) {
    brush_.Value = firstTile;
    brush_.Columns = std::max(1, columns);
    brush_.Rows = std::max(1, rows);
    RedrawAll();
}

// DataKind notes which kind the data belongs to. It is needed beside Value because SetBrushValue
// changes Value without touching the data.
void MapEditor::SetAttributeBrush(int kind, CellBytes data) {
    brush_.Columns = 1;
    brush_.Rows = 1;
    brush_.Value = kind;
    brush_.Data = std::move(data);
    brush_.DataKind = kind;
    RedrawAll();
}

// Opens the shared attribute editor with empty data for the kind and waits for it. The brush
// changes only if the user accepted.
void MapEditor::ChooseAttributeBrush(int kind) {
    AttributeEditor& attributes = Context().Shared<AttributeEditor>();
    EditorWait guard(*this);
    if (!attributes.EditAttribute(kind, CellBytes{})) return;
    attributes.Wait();
    // The guard is tested first: this editor may have been closed during the wait, and then its
    // members must not be used.
    if (!guard.StillValid() || !attributes.Accepted()) return;
    SetAttributeBrush(kind, CellBytes(attributes.Result()));
}

// Edits the data of the attribute already in a cell; a kind that carries no data is left alone.
// The kind itself does not change here.
void MapEditor::EditCellAttribute(int column, int row) {
    MapResource* map = Map();
    if (map == nullptr) return;
    const int kind = map->Cell(column, row).Attribute;
    if (!AttributeCarriesData(kind)) return;
    AttributeEditor& attributes = Context().Shared<AttributeEditor>();
    EditorWait guard(*this);
    if (!attributes.EditAttribute(kind, map->AttributeData(column, row))) return;
    attributes.Wait();
    if (!guard.StillValid() || !attributes.Accepted()) return;
    auto command = std::make_unique<CellsCommand>(*map);
    // Read after the wait and not before it, so that undo returns to the cell as it was just
    // before this change.
    CellContent before = CellContent::Of(*map, column, row);
    CellContent after = before;
    after.AttributeData = attributes.Result();
    after.ApplyTo(*map, column, row);
    command->Record(CellIndex(column, row), std::move(before), std::move(after));
    RecordChange(std::move(command));
}

// A number without a sector opens nothing.
void MapEditor::OpenSectorEditor(int sector) {
    MapResource* map = Map();
    if (map == nullptr) return;
    if (MapSector* edited = map->SectorAt(sector))
        Context().Shared<SectorEditor>().Open(*map, *edited);
}

// Serves as the callback of the add and remove sector commands, so that the shared sector editor
// hears when a sector has left the map.
void MapEditor::SectorLeft(const MapSector* sector) {
    Context().Shared<SectorEditor>().SectorLeft(sector);
}

// Refuses an unknown number silently and the last remaining sector with a message, since every
// cell has to name a sector of its map. Otherwise it asks first and then lets the command do the
// removal.
void MapEditor::DeleteSector(int n) {
    MapResource* map = Map();
    if (map == nullptr || map->SectorAt(n) == nullptr) return;
    EditorWait guard(*this);
    if (map->SectorCount() < 2) {
        Context().Dialogue().ShowMessage("A map must have atleast one sector!");
        return;
    }
    const MapSector* sector = map->SectorAt(n);
    // While the question is open, number n could come to mean another sector. Comparing the
    // pointer makes sure that the one named in the question is the one removed.
    guard.AlsoRequire([map, n, sector] { return map->SectorAt(n) == sector; });
    const bool yes =
        Context().Dialogue().AskDestructive("Are you sure you want to delete sector #" +
                                            std::to_string(n) + ", \"" + sector->Name + "\"");
    if (!guard.StillValid() || !yes) return;
    // The mode is passed as a function, so the command sees the mode at the time it asks and not
    // the mode of today's deletion.
    auto command = std::make_unique<RemoveSectorCommand>(
        *map, n, brush_.Value, [this] { return mode_ == kLayerSectors; },
        [this](const MapSector* left) { SectorLeft(left); });
    // Unlike the cell commands, whose changes are already in the map when they are recorded, this
    // one makes the change itself. If it fails, nothing goes into the history.
    if (!command->Do()) return;
    RecordChange(std::move(command));
}

// Sets every cell of the map after a question. Each cell gets the whole brush at cell position (0,
// 0), without the offsets that FillRectangle passes to SetCell to lay out a stamp.
void MapEditor::Fill() {
    MapResource* map = Map();
    if (map == nullptr) return;
    EditorWait guard(*this);
    const bool yes = Context().Dialogue().AskDestructive(
        "Do you really want to fill the entire map with the selected data?");
    if (!guard.StillValid() || !yes) return;
    auto command = std::make_unique<CellsCommand>(*map);
    for (int column = 0; column < MapResource::kColumns; ++column) {
        for (int row = 0; row < MapResource::kRows; ++row) {
            ChangeCell(*map, *command, column, row,
                       [&](CellContent& cell) { Mode().Set(cell, *map, brush_, 0, 0); });
        }
    }
    // Nothing differed, so no step is recorded that undo would seem to ignore.
    if (command->Empty()) {
        view_.Invalidate();
        return;
    }
    RecordChange(std::move(command));
}

void MapEditor::AddSector() {
    MapResource* map = Map();
    if (map == nullptr) return;
    EditorWait guard(*this);
    const bool yes = Context().Dialogue().AskYesNo("Add new sector?");
    if (!guard.StillValid() || !yes) return;
    // The sector is added to the map first and the command is made afterwards, to record an
    // addition that has already happened. Null means that none was added, so there is nothing to
    // record.
    if (map->AddSector() == nullptr) return;
    RecordChange(std::make_unique<AddSectorCommand>(
        *map, [this](const MapSector* left) { SectorLeft(left); }));
}

void MapEditor::OpenProperties() {
    if (MapResource* map = Map()) Context().Shared<MapPropertiesEditor>().Open(*map);
}

// Takes over the command and makes it a step of its own. The first CloseStep parts it from pushes
// before it, the second from those after it.
void MapEditor::RecordChange(std::unique_ptr<UndoStep> command) {
    history_.CloseStep();
    history_.Push(std::move(command));
    history_.CloseStep();
    Changed();
}

// The palette's range is updated along with the redraw, since a change may have altered what the
// palette offers.
void MapEditor::Changed() {
    UpdatePaletteRange();
    RedrawAll();
}

void MapEditor::HistoryChanged() {
    Changed();
}

void MapEditor::RedrawAll() {
    view_.Invalidate();
    if (Panel* palette = palette_.Get()) palette->Invalidate();
    if (Panel* preview = preview_.Get()) preview->Invalidate();
}

// Starts a gesture. What the press means is decided in order: placing or cancelling a paste, Alt
// to pick, Shift to edit the cell, and then the chosen tool. Left sets and right clears for the
// tools that paint.
void MapEditor::ViewPressed(const MouseEvent& press) {
    const int button = press.Button, x = press.X, y = press.Y;
    if (button != 0 && button != 1) return;
    const std::optional<CellPoint> cell = view_.CellAt(x, y);
    // Whatever the last gesture left behind is ended before the cell is looked up, so this happens
    // even for a press that hits no cell.
    history_.CloseStep();
    strokeAt_.reset();
    // Keys in PaintAt are never negative, so -1 matches none and pressing the same cell again
    // paints it again.
    lastPainted_ = -1;
    dragFrom_.reset();
    if (!cell) return;
    pointerCell_ = *cell;
    SetNote("");
    // Tested before the modifiers and the tool, so a click during a paste cannot paint or pick by
    // accident.
    if (pasting_) {
        if (button == 0) {
            PlaceBlock(cell->Column, cell->Row);
        } else {
            CancelPaste();
        }
        return;
    }
    if (button == 0 && press.Alt) {
        PickAt(cell->Column, cell->Row);
        return;
    }
    if (press.Shift) {
        Mode().EditCell(*this, cell->Column, cell->Row);
        return;
    }
    switch (tool_) {
        case MapTool::RectangleFill:
            dragFrom_ = *cell;
            dragTo_ = *cell;
            // Kept for the release, which works out from it whether to set or clear.
            dragButton_ = button;
            view_.Invalidate();
            return;
        case MapTool::Select:
            // Only the left button selects. A right press leaves the present selection as it is.
            if (button != 0) return;
            dragFrom_ = *cell;
            dragTo_ = *cell;
            dragButton_ = button;
            selection_.reset();
            view_.Invalidate();
            return;
        case MapTool::BucketFill:
            BucketFill(cell->Column, cell->Row, button == 0);
            return;
        case MapTool::Pick:
            if (button == 0) PickAt(cell->Column, cell->Row);
            return;
        case MapTool::Brush:
            break;
    }
    const int size = view_.CellPixels();
    // Strokes are kept in pixels of the whole map, not of the view: with scroll 3, cells of 50
    // pixels and x = 20 this is 170. The stroke's last point therefore stays on its cell when the
    // view scrolls.
    const int mapX = view_.ScrollX() * size + x;
    const int mapY = view_.ScrollY() * size + y;
    PaintAt(mapX, mapY, button == 0);
    strokeAt_ = {mapX, mapY};
    view_.Invalidate();
}

// Lets a drag go on outside the view by taking the nearest edge, so there is always a cell. With
// scroll 3 and cells of 50 pixels, x = 120 gives column 5 and x = -20 gives column 3. The second
// clamp keeps the cell in the map where the view reaches past its end.
std::optional<CellPoint> MapEditor::ClampedCellAt(int x, int y) const {
    const int size = view_.CellPixels();
    x = std::clamp(x, 0, kViewPixels - 1);
    y = std::clamp(y, 0, kViewPixels - 1);
    CellPoint cell;
    cell.Column = std::clamp(view_.ScrollX() + x / size, 0, MapResource::kColumns - 1);
    cell.Row = std::clamp(view_.ScrollY() + y / size, 0, MapResource::kRows - 1);
    return cell;
}

// Follows the pointer. A paste and a drag each take the move for themselves, and what is left goes
// to the brush.
void MapEditor::ViewMoved(const MouseEvent& move) {
    const int x = move.X, y = move.Y;
    const std::optional<CellPoint> under = view_.CellAt(x, y);
    // pointerCell_ keeps its last cell when the pointer leaves the cells, which gives StartPaste a
    // place to begin.
    if (under && (under->Column != pointerCell_.Column || under->Row != pointerCell_.Row)) {
        pointerCell_ = *under;
        UpdateStatus();
    }
    if (pasting_) {
        if (under &&
            (!pasteAt_ || pasteAt_->Column != under->Column || pasteAt_->Row != under->Row)) {
            pasteAt_ = *under;
            view_.Invalidate();
        }
        return;
    }
    if (dragFrom_) {
        const std::optional<CellPoint> to = ClampedCellAt(x, y);
        if (to && (to->Column != dragTo_.Column || to->Row != dragTo_.Row)) {
            dragTo_ = *to;
            view_.Invalidate();
        }
        return;
    }
    if (tool_ != MapTool::Brush) return;
    const bool left = move.LeftHeld;
    const bool right = move.RightHeld;
    // Without a button, or with Shift, the stroke is broken off. The next one then starts afresh
    // and is not joined to this point by a line.
    if ((!left && !right) || move.Shift) {
        strokeAt_.reset();
        return;
    }
    const int size = view_.CellPixels();
    const int mapX = view_.ScrollX() * size + x;
    const int mapY = view_.ScrollY() * size + y;
    const bool inView = under.has_value();
    if (!strokeAt_) {
        // The stroke starts (again) here: this position is painted too.
        if (inView) {
            if (left) PaintAt(mapX, mapY, true);
            if (right) PaintAt(mapX, mapY, false);
            strokeAt_ = {mapX, mapY};
        }
        return;
    }
    // Moves arrive with gaps between them, so the way from the last point is painted, not just the
    // new position.
    const auto [fromX, fromY] = *strokeAt_;
    if (left) PaintLine(fromX, fromY, mapX, mapY, true);
    if (right) PaintLine(fromX, fromY, mapX, mapY, false);
    if (inView) {
        strokeAt_ = {mapX, mapY};
    } else {
        // The line was still painted up to the view's edge, as PaintAt skips points without a
        // cell. Forgetting the point keeps a pointer that comes back elsewhere from drawing a line
        // across the view.
        strokeAt_.reset();
    }
}

// Ends the gesture. Closing the step here joins everything the stroke pushed since the press into
// one undo step.
void MapEditor::ViewReleased() {
    history_.CloseStep();
    strokeAt_.reset();
    lastPainted_ = -1;
    // Escape and SetTool reset dragFrom_, so a drag given up before the release changes nothing.
    if (!dragFrom_) return;
    // Worked out before dragFrom_ is reset; Between is given the two corners in the order of the
    // drag, which can run in any direction.
    const CellRect rect =
        CellRect::Between(dragFrom_->Column, dragFrom_->Row, dragTo_.Column, dragTo_.Row);
    dragFrom_.reset();
    if (tool_ == MapTool::RectangleFill) {
        FillRectangle(rect, dragButton_ == 0);
    } else if (tool_ == MapTool::Select) {
        selection_ = rect;
        view_.Invalidate();
    }
}

void MapEditor::PalettePressed(const MouseEvent& press) {
    const int button = press.Button, x = press.X, y = press.Y;
    const VScrollBar* bar = paletteBar_.Get();
    stampFrom_.reset();
    // Presses beyond the palette would give an index that belongs to another row or to nothing
    // shown.
    if (bar == nullptr || x < 0 || y < 0 || x >= kPaletteWidth || y >= kPaletteHeight) return;
    // Counts palette cells row by row from 0, scrolled rows included. At x = 120, y = 60 and bar
    // value 10 this is column 2 of row 11.
    const int index = (y / kCellPixels + bar->Value) * PaintMode::kPaletteColumns + x / kCellPixels;
    if (button == 0 && Mode().TakesStamps())
        stampFrom_ = {x / kCellPixels, y / kCellPixels + bar->Value};
    // PalettePress may wait for a dialogue, and the editor may be gone when it returns. The redraw
    // needs the test for that reason.
    EditorWait guard(*this);
    Mode().PalettePress(*this, press, index);
    if (guard.StillValid()) RedrawAll();
}

// Grows the stamp while the left button is held. The start was stored with the bar's value added,
// so it stays on its tile when the palette scrolls.
void MapEditor::PaletteMoved(const MouseEvent& move) {
    const int x = move.X, y = move.Y;
    const VScrollBar* bar = paletteBar_.Get();
    if (!stampFrom_ || bar == nullptr || !move.LeftHeld || !Mode().TakesStamps()) return;
    const int column = std::clamp(x / kCellPixels, 0, PaintMode::kPaletteColumns - 1);
    const int row = std::clamp(y / kCellPixels, 0, PaintMode::kPaletteRows - 1) + bar->Value;
    const auto [fromColumn, fromRow] = *stampFrom_;
    // Tile 0 means no tile, so numbers start at 1. A drag between column 1, row 2 and column 3,
    // row 4, in either direction, starts at 2 * kTilesPerImageRow + 2 and is 3 by 3.
    const int first = std::min(fromRow, row) * kTilesPerImageRow + std::min(fromColumn, column) + 1;
    const int columns = std::abs(column - fromColumn) + 1;
    const int rows = std::abs(row - fromRow) + 1;
    // Moves within the same palette cell change nothing, so the redraw is spared.
    if (brush_.Value == first && brush_.Columns == columns && brush_.Rows == rows) return;
    SetStampBlock(first, columns, rows);
}

void MapEditor::PaintLine(int fromX, int fromY, int toX, int toY, bool set) {
    // Every pixel of the line, so that no cell and no wall handle it crosses
    // is skipped.
    const int dx = std::abs(toX - fromX);
    // Kept negative, so that one error value can steer both axes (Bresenham's line). The start
    // point is not painted here, because the press or the last move already did that; the end
    // point is.
    const int dy = -std::abs(toY - fromY);
    const int stepX = fromX < toX ? 1 : -1;
    const int stepY = fromY < toY ? 1 : -1;
    int error = dx + dy;
    int x = fromX;
    int y = fromY;
    while (x != toX || y != toY) {
        // Taken once, before either axis changes the error, so that one turn can step both ways.
        // From (0, 0) to (3, 1) the error starts at 2 and the points painted are (1, 0), (2, 1)
        // and (3, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
        PaintAt(x, y, set);
    }
    view_.Invalidate();
}

// Paints at one point given in map pixels; a point without a cell in the view is skipped. The
// command is pushed without closing the step, so that a stroke stays one step, and the redraw is
// left to the callers.
void MapEditor::PaintAt(int mapX, int mapY, bool set) {
    MapResource* map = Map();
    if (map == nullptr) return;
    const int size = view_.CellPixels();
    const std::optional<CellPoint> cell =
        view_.CellAt(mapX - view_.ScrollX() * size, mapY - view_.ScrollY() * size);
    if (!cell) return;
    const int index = cell->Column * MapResource::kRows + cell->Row;
    // One cell, or one wall handle of a cell, is painted once per pass.
    const int key =
        (index * 16 + (mode_ == kLayerWalls ? WallBitsAt(cell->InX, cell->InY) : 0)) * 2 +
        (set ? 1 : 0);
    // Cell index 5 gives key 160 for clearing and 161 for setting; in the wall mode with wall bits
    // 4 they are 168 and 169. PaintLine calls for each pixel, so without this test a cell would be
    // worked on again for each pixel crossed.
    if (key == lastPainted_) return;
    lastPainted_ = key;
    if (set && brush_.IsStamp() && Mode().TakesStamps()) {
        // The stamp's top-left at this cell, the rest clipped at the map's edges.
        auto command = std::make_unique<CellsCommand>(*map);
        for (int r = 0; r < brush_.Rows; ++r) {
            for (int c = 0; c < brush_.Columns; ++c) {
                const int column = cell->Column + c;
                const int row = cell->Row + r;
                if (!InMap(column, row)) continue;
                ChangeCell(*map, *command, column, row,
                           [&](CellContent& stamped) { SetCell(stamped, c, r, true); });
            }
        }
        if (command->Empty()) return;
        history_.Push(std::move(command));
        Context().Database().MarkChanged();
        return;
    }
    auto command = std::make_unique<CellsCommand>(*map);
    ChangeCell(*map, *command, cell->Column, cell->Row, [&](CellContent& target) {
        if (set) {
            Mode().Set(target, *map, brush_, cell->InX, cell->InY);
        } else {
            Mode().Clear(target, cell->InX, cell->InY);
        }
    });
    if (command->Empty()) return;
    history_.Push(std::move(command));
}

// Applies the brush to one cell of a larger fill. (dc, dr) is the cell's distance from where the
// fill began, which says which tile of a stamp belongs there; from BucketFill it can be negative.
void MapEditor::SetCell(CellContent& cell, int dc, int dr, bool set) const {
    const MapResource* map = Map();
    if (map == nullptr) return;
    if (!set) {
        Mode().Clear(cell, 0, 0);
    } else if (brush_.IsStamp() && Mode().TakesStamps()) {
        // A brush of one cell with just the stamp's tile for this place, as Set is given a brush
        // and not a tile number.
        MapBrush one;
        one.Value = brush_.StampTile(dc, dr);
        Mode().Set(cell, *map, one, 0, 0);
    } else {
        Mode().Set(cell, *map, brush_, 0, 0);
    }
}

// Sets or clears the cells of rect, both edges included, as one step. A stamp is laid out from the
// top-left corner, whichever way the drag went. There is no InMap test here, so rect has to lie in
// the map.
void MapEditor::FillRectangle(const CellRect& rect, bool set) {
    MapResource* map = Map();
    if (map == nullptr) return;
    auto command = std::make_unique<CellsCommand>(*map);
    for (int column = rect.Left; column <= rect.Right; ++column) {
        for (int row = rect.Top; row <= rect.Bottom; ++row) {
            ChangeCell(*map, *command, column, row, [&](CellContent& cell) {
                SetCell(cell, column - rect.Left, row - rect.Top, set);
            });
        }
    }
    if (command->Empty()) {
        view_.Invalidate();
        return;
    }
    RecordChange(std::move(command));
}

// Fills the connected cells that have the same value as the pressed one in the current mode. Cells
// touch by their sides and not by their corners. The wall mode has no bucket fill.
void MapEditor::BucketFill(int column, int row, bool set) {
    MapResource* map = Map();
    if (map == nullptr || mode_ == kLayerWalls || !InMap(column, row)) return;
    // The region first, then the change: filling changes the values compared.
    const CellContent seed = CellContent::Of(*map, column, row);
    // A cell is marked when it is put on the pending list and not when it is taken off, so it is
    // listed once even if several neighbours reach it. The explicit list also avoids deep
    // recursion on a large region.
    std::vector<bool> seen(MapResource::kCellCount, false);
    std::vector<std::pair<int, int>> region;
    std::vector<std::pair<int, int>> pending{{column, row}};
    seen[static_cast<std::size_t>(CellIndex(column, row))] = true;
    while (!pending.empty()) {
        const auto [c, r] = pending.back();
        pending.pop_back();
        region.emplace_back(c, r);
        const std::pair<int, int> neighbours[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : neighbours) {
            if (!InMap(nc, nr)) continue;
            const auto index = static_cast<std::size_t>(CellIndex(nc, nr));
            if (seen[index] || !Mode().SameValue(seed, CellContent::Of(*map, nc, nr))) continue;
            seen[index] = true;
            pending.emplace_back(nc, nr);
        }
    }
    auto command = std::make_unique<CellsCommand>(*map);
    for (const std::pair<int, int>& place : region) {
        const int c = place.first;
        const int r = place.second;
        // Distances are counted from the pressed cell, so a stamp lines up with it; the cell to
        // its left has dc = -1.
        ChangeCell(*map, *command, c, r,
                   [&](CellContent& cell) { SetCell(cell, c - column, r - row, set); });
    }
    if (command->Empty()) {
        view_.Invalidate();
        return;
    }
    RecordChange(std::move(command));
}

void MapEditor::PickAt(int column, int row) {
    const MapResource* map = Map();
    if (map == nullptr || !InMap(column, row)) return;
    Mode().Pick(*this, CellContent::Of(*map, column, row));
    // The pick tool works once and then gives way to the tool used before it. A pick by Alt leaves
    // the tool as it is.
    if (tool_ == MapTool::Pick) SetTool(toolBeforePick_);
    RedrawAll();
}

void MapEditor::SetTool(MapTool tool) {
    // Remembered only when coming from another tool. Choosing the pick tool twice would otherwise
    // store the pick tool itself, and PickAt could not go back.
    if (tool == MapTool::Pick && tool_ != MapTool::Pick) toolBeforePick_ = tool_;
    // The selection lives only as long as its tool. A drag or paste in progress is given up in any
    // case, so StartPaste has to call this before it sets its own state.
    if (tool != MapTool::Select) selection_.reset();
    tool_ = tool;
    dragFrom_.reset();
    pasting_ = false;
    pasteAt_.reset();
    for (int t = 0; t < kMapToolCount; ++t) {
        if (ToolButton* button = toolButtons_[static_cast<std::size_t>(t)].Get())
            button->SetChosen(t == static_cast<int>(tool));
    }
    // Cleared directly and not by SetNote, because the status line has to be written again for the
    // tool's name anyway.
    note_.clear();
    UpdateStatus();
    view_.Invalidate();
}

ToolButton* MapEditor::ButtonOf(MapTool tool) const {
    return toolButtons_[static_cast<std::size_t>(tool)].Get();
}

void MapEditor::SetNote(std::string note) {
    if (note == note_) return;
    note_ = std::move(note);
    UpdateStatus();
}

// The zoom is relative to full size, so cells of 25 pixels show as 50%. The label is touched only
// when the text differs, as this runs whenever the pointer enters another cell.
void MapEditor::UpdateStatus() {
    Label* status = status_.Get();
    if (status == nullptr) return;
    std::string text = std::string(InfoOf(tool_).Name) + "  " +
                       std::to_string(view_.CellPixels() * 100 / kCellPixels) + "%  (" +
                       std::to_string(pointerCell_.Column) + ", " +
                       std::to_string(pointerCell_.Row) + ")";
    if (!note_.empty()) text += "  " + note_;
    if (text != status->Text) status->SetText(text);
}

// Returns whether the key was used. Copy, cut and delete report false without a selection.
bool MapEditor::HandleKey(const KeyEvent& event) {
    const int key = event.Key;
    if (event.Ctrl) {
        switch (key) {
            case 'C':
                if (!selection_) return false;
                CopySelection();
                return true;
            case 'X':
                if (!selection_) return false;
                CutSelection();
                return true;
            case 'V':
                StartPaste();
                return true;
            default:
                return false;
        }
    }
    // No key with Alt is used here, so a tool's letter with Alt does not switch the tool.
    if (event.Alt) return false;
    for (int t = 0; t < kMapToolCount; ++t) {
        if (key == kMapTools[t].Key) {
            SetTool(static_cast<MapTool>(t));
            return true;
        }
    }
    switch (key) {
        case platform::kKeyDelete:
            if (!selection_) return false;
            ClearSelection();
            return true;
        case platform::kKeyEscape:
            // Escape gives up one thing at a time: the paste first, then the drag, then the
            // selection.
            if (pasting_) {
                CancelPaste();
                return true;
            }
            if (dragFrom_) {
                dragFrom_.reset();
                view_.Invalidate();
                return true;
            }
            if (selection_) {
                selection_.reset();
                view_.Invalidate();
                return true;
            }
            return false;
        case kKeyPlus:
        case kKeyPadPlus:
            ZoomBy(1);
            return true;
        case kKeyMinus:
        case kKeyPadMinus:
            ZoomBy(-1);
            return true;
        default:
            return false;
    }
}

void MapEditor::HandleChar(int character) {
    // "=" counts as "+", so zooming in needs no Shift where the two share a key.
    if (character == '+' || character == '=') ZoomBy(1);
    if (character == '-') ZoomBy(-1);
}

void MapEditor::ZoomBy(int steps) {
    const Panel* view = view_.View();
    if (view == nullptr) return;
    const Display& display = GetDisplay();
    int x = display.PointerX - view->AbsoluteX();
    int y = display.PointerY - view->AbsoluteY();
    // The pointer's place is the point to zoom about. If the pointer is outside the view, as it
    // may be when a key is pressed, the middle is used.
    if (x < 0 || y < 0 || x >= kViewPixels || y >= kViewPixels) x = y = kViewPixels / 2;
    // Levels count against the steps: +1 zooms in by lowering the level.
    view_.SetZoomLevel(view_.ZoomLevel() - steps, x, y);
}

// Writes the selected cells as text to the system clipboard and to the program's own, which
// StartPaste falls back on when the system one gives nothing.
void MapEditor::CopySelection() {
    const MapResource* map = Map();
    if (map == nullptr || !selection_) return;
    const MapBlock block = MapBlock::CopyOf(*map, *selection_);
    std::string text = block.ToClipboardText();
    if (platform::PlatformWindow* window = GetDisplay().Window) window->SetClipboardText(text);
    // Moved last, as the window's clipboard needed the text before.
    GetControlState().Clipboard = std::move(text);
    SetNote(std::to_string(block.Width) + " by " + std::to_string(block.Height) + " cells copied");
}

// The copy has to come first, since clearing replaces the cells it reads. The selection itself
// stays.
void MapEditor::CutSelection() {
    CopySelection();
    ClearSelection();
}

// Resets the selected cells to a default CellContent, which covers all their layers and not just
// the one being edited.
void MapEditor::ClearSelection() {
    MapResource* map = Map();
    if (map == nullptr || !selection_) return;
    auto command = std::make_unique<CellsCommand>(*map);
    const CellRect& rect = *selection_;
    for (int column = rect.Left; column <= rect.Right; ++column) {
        for (int row = rect.Top; row <= rect.Bottom; ++row)
            ChangeCell(*map, *command, column, row,
                       [](CellContent& cell) { cell = CellContent{}; });
    }
    if (command->Empty()) return;
    RecordChange(std::move(command));
}

void MapEditor::StartPaste() {
    std::string text;
    const platform::PlatformWindow* window = GetDisplay().Window;
    // The program's own copy is used when there is no window, when reading the clipboard fails or
    // when its text is empty. Other text is not replaced by it and ends in the note below.
    if (window == nullptr || !window->GetClipboardText(text) || text.empty())
        text = GetControlState().Clipboard;
    std::optional<MapBlock> block = MapBlock::FromClipboardText(text);
    if (!block) {
        CancelPaste();
        // Set after CancelPaste, which clears the note.
        SetNote("The clipboard holds no map cells");
        return;
    }
    // Done before the paste state is set, because SetTool resets pasting_, pasteAt_ and the note.
    if (tool_ != MapTool::Select) SetTool(MapTool::Select);
    pasteBlock_ = std::move(*block);
    pasting_ = true;
    // Starts at the last cell under the pointer, so the preview can be drawn before the mouse
    // moves.
    pasteAt_ = pointerCell_;
    SetNote("Click to place the cells, Escape to cancel");
    view_.Invalidate();
}

void MapEditor::CancelPaste() {
    pasting_ = false;
    pasteAt_.reset();
    SetNote("");
    view_.Invalidate();
}

// Writes the pasted block with its top-left at (column, row) as one step. Cells beyond the map's
// edges are dropped.
void MapEditor::PlaceBlock(int column, int row) {
    MapResource* map = Map();
    if (map == nullptr || !pasting_) return;
    auto command = std::make_unique<CellsCommand>(*map);
    int resectored = 0;
    for (int r = 0; r < pasteBlock_.Height; ++r) {
        for (int c = 0; c < pasteBlock_.Width; ++c) {
            if (!InMap(column + c, row + r)) continue;
            CellContent content = pasteBlock_.At(c, r);
            // Every cell names a sector of its own map.
            if (content.Sector >= map->SectorCount()) {
                // In a map of three sectors the numbers 0 to 2 are kept and 3 becomes 0. content
                // is a copy, so the block keeps its own numbers.
                content.Sector = 0;
                ++resectored;
            }
            ChangeCell(*map, *command, column + c, row + r,
                       [&](CellContent& cell) { cell = content; });
        }
    }
    // A block is placed once. Pasting again starts from the clipboard with StartPaste.
    pasting_ = false;
    pasteAt_.reset();
    SetNote(resectored == 0 ? std::string()
                            : std::to_string(resectored) +
                                  " cells pasted as sector 0: their sector is not in this map");
    if (command->Empty()) {
        view_.Invalidate();
        return;
    }
    RecordChange(std::move(command));
}

// Writes the map to a PNG file with the layers the view shows, at full cell size whatever the
// zoom.
void MapEditor::ExportPicture() {
    const MapResource* map = Map();
    if (map == nullptr) return;
    EditorWait guard(*this);
    const std::optional<std::string> name =
        Context().Dialogue().AskLine("Name of the PNG file to write:");
    if (!guard.StillValid() || !name || name->empty()) return;
    // Fetched after the question, so that it is the surface as it stands when the picture is
    // drawn.
    Surface* tiles = TileSurface();
    if (tiles == nullptr || !Context().Holds(map)) {
        Context().Dialogue().ShowMessage(
            "The map cannot be drawn until a valid tile image is selected in the options "
            "resource!");
        return;
    }
    MapLayers layers = Layers();
    // Handles are an aid for editing walls and would otherwise appear in the picture when the wall
    // mode is on.
    layers.WallHandles = false;
    const std::unique_ptr<Surface> picture = RenderMapPicture(*map, tiles, layers, kCellPixels);
    // The reason given when no picture could be made; WritePicturePng is not called in that case.
    std::string why = "the picture cannot be made";
    if (picture == nullptr || !WritePicturePng(*picture, *name, why))
        Context().Dialogue().ShowMessage("Unable to write \"" + *name + "\": " + why);
}

}  // namespace tarn
