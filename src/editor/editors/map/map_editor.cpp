#include "editor/editors/map/map_editor.h"

#include <cstdlib>

#include "database/export/designer_dialogue.h"
#include "database/game_database.h"
#include "database/map_resource.h"
#include "editor/editors/map/attribute_data.h"
#include "editor/editors/map/attribute_editor.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_properties_editor.h"
#include "editor/editors/map/sector_editor.h"
#include "editor/editors/map/tile_image.h"
#include "editor/forms/form_layout.h"
#include "editor/shell/editor_context.h"
#include "editor/shell/editor_wait.h"
#include "gui/controls/check_box.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

constexpr int kFormWidth = 650;
constexpr int kFormHeight = 530;
constexpr int kViewX = 6;
constexpr int kViewY = 30;
constexpr int kRightX = kViewX + kViewPixels + MapView::kBarThickness + 6;
constexpr int kPaletteWidth = PaintMode::kPaletteColumns * kCellPixels;
constexpr int kPaletteHeight = PaintMode::kPaletteRows * kCellPixels;
constexpr int kPreviewY = kViewY + kPaletteHeight + 6;
constexpr int kModeRowsY = kPreviewY + kCellPixels + 6;
constexpr int kModePitch = 21;
constexpr int kButtonsY = kFormHeight - 30;

struct ModeRow {
    const char* Caption;
    bool ViewAtStart;
};
constexpr ModeRow kModeRows[kMapLayerCount] = {
    {"Ground Tiles", true}, {"Bg Tiles", true}, {"Fg Tiles", true}, {"Ceiling Tiles", true},
    {"Attributes", false},  {"Sectors", false}, {"Walls", false},
};

bool LeftHeld() {
    return (GetDisplay().MouseButtons & platform::kButtonStateLeft) != 0;
}

bool RightHeld() {
    return (GetDisplay().MouseButtons & platform::kButtonStateRight) != 0;
}

}  // namespace

MapEditor::MapEditor(EditorContext& context) : ResourceEditor(context) {
    for (int layer = 0; layer < kMapLayerCount; ++layer)
        modes_[static_cast<std::size_t>(layer)] = MakePaintMode(layer);
}

MapEditor::~MapEditor() {
    // The form's handlers point into this editor's members.
    DestroyForm();
}

MapResource* MapEditor::Map() const {
    return dynamic_cast<MapResource*>(EditedResource);
}

Surface* MapEditor::TileSurface() const {
    return TileSurfaceOf(Context(), tileImage_);
}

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
    tileImage_ = image;
    Context().SetMapTileImage(image);
    Form* form = CreateCentredForm(kFormWidth, kFormHeight,
                                   "Editing Map Resource \"" + map->ResourceName() + "\"");
    if (form == nullptr) return false;
    SetForm(form);
    if (!BuildControls(*form)) return false;
    SetMode(kLayerGround);
    form->BringToFront();
    return true;
}

bool MapEditor::BuildControls(Form& form) {
    if (!view_.Create(&form, kViewX, kViewY)) return false;
    Panel* view = view_.View();
    view->SetPaintHandler([this](Control* v) { PaintView(v); });
    view->MouseDownHandler = [this](Control*, int button, int x, int y) {
        ViewPressed(button, x, y);
    };
    view->MouseMoveHandler = [this](Control*, int x, int y) { ViewMoved(x, y); };
    view->MouseUpHandler = [this](Control*, int, int, int) { ViewReleased(); };

    Panel* palette = CreatePanel(&form, kRightX, kViewY, kPaletteWidth, kPaletteHeight, true);
    VScrollBar* bar = palette ? CreateVScrollBar(&form, kRightX + kPaletteWidth, kViewY,
                                                 MapView::kBarThickness, kPaletteHeight)
                              : nullptr;
    Panel* preview =
        bar ? CreatePanel(&form, kRightX, kPreviewY, kCellPixels, kCellPixels, true) : nullptr;
    if (preview == nullptr) return false;
    for (Panel* panel : {palette, preview}) {
        panel->Background = nullptr;
        panel->FillColour = ConvertColour(0);
    }
    palette_ = palette;
    paletteBar_ = bar;
    preview_ = preview;
    palette->SetPaintHandler([this](Control* p) { PaintPalette(p); });
    palette->MouseDownHandler = [this](Control*, int button, int x, int y) {
        PalettePressed(button, x, y);
    };
    preview->SetPaintHandler([this](Control* p) { PaintPreview(p); });
    bar->SetMin(0);
    bar->SetMax(0);
    bar->SetSmallStep(1);
    bar->SetPageStep(PaintMode::kPaletteRows);
    bar->SetFillColour(ConvertColour(MapView::kBarFillColour));
    ControlRef<Panel> paletteRef(palette);
    bar->ChangeHandler = [paletteRef](Control*) {
        if (Panel* p = paletteRef.Get()) p->Invalidate();
    };
    if (CreateCaptionedButton(&form, kRightX + kCellPixels + 8, kPreviewY + 13, 100, 24,
                              "Add Sector", [this](Control*) { AddSector(); }) == nullptr)
        return false;

    for (int m = 0; m < kMapLayerCount; ++m) {
        const int y = kModeRowsY + m * kModePitch;
        RadioButton* radio = CreateRadioButton(&form, kRightX, y, 110, 20);
        CheckBox* box = radio ? CreateCheckBox(&form, kRightX + 112, y, 60, 20) : nullptr;
        if (box == nullptr) return false;
        radio->SetText(kModeRows[m].Caption);
        radio->ClickHandler = [this, m](Control*) { SetMode(m); };
        box->SetText("View");
        box->SetChecked(kModeRows[m].ViewAtStart);
        box->ClickHandler = [this](Control*) { view_.Invalidate(); };
        modeButtons_[static_cast<std::size_t>(m)] = radio;
        viewBoxes_[static_cast<std::size_t>(m)] = box;
    }

    return CreateCaptionedButton(&form, kViewX, kButtonsY, 90, 24, "Close",
                                 [this](Control*) { Context().CloseResourceEditor(this); }) &&
           CreateCaptionedButton(&form, kViewX + 96, kButtonsY, 90, 24, "Fill",
                                 [this](Control*) { Fill(); }) &&
           CreateCaptionedButton(&form, kViewX + 192, kButtonsY, 100, 24, "Properties",
                                 [this](Control*) { OpenProperties(); });
}

MapLayers MapEditor::Layers() const {
    MapLayers layers;
    for (int m = 0; m < kMapLayerCount; ++m) {
        const CheckBox* box = viewBoxes_[static_cast<std::size_t>(m)].Get();
        layers.Shown[static_cast<std::size_t>(m)] = box != nullptr && box->Checked;
    }
    layers.WallHandles = mode_ == kLayerWalls;
    return layers;
}

void MapEditor::PaintView(Control* view) {
    const MapResource* map = Map();
    if (map == nullptr || !Context().Holds(map)) {
        view->FillRect(0, 0, view->Width, view->Height, ConvertColour(0));
        return;
    }
    DrawMapCells(*view, *map, TileSurface(), view_.ScrollX(), view_.ScrollY(), Layers(), &cells_);
}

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

void MapEditor::SetMode(int mode) {
    if (mode < 0 || mode >= kMapLayerCount) return;
    mode_ = mode;
    if (RadioButton* radio = modeButtons_[static_cast<std::size_t>(mode)].Get()) {
        if (!radio->Checked) radio->Click();
    }
    if (CheckBox* box = viewBoxes_[static_cast<std::size_t>(mode)].Get()) box->SetChecked(true);
    UpdatePaletteRange();
    RedrawAll();
}

void MapEditor::UpdatePaletteRange() {
    const MapResource* map = Map();
    if (VScrollBar* bar = paletteBar_.Get(); bar != nullptr && map != nullptr)
        bar->SetMax(Mode().PaletteMaximum(*map, TileSurface()));
}

void MapEditor::SetBrushValue(int value) {
    brush_.Value = value;
    RedrawAll();
}

void MapEditor::SetAttributeBrush(int kind, CellBytes data) {
    brush_.Value = kind;
    brush_.Data = std::move(data);
    brush_.DataKind = kind;
    RedrawAll();
}

void MapEditor::ChooseAttributeBrush(int kind) {
    AttributeEditor& attributes = Context().Shared<AttributeEditor>();
    EditorWait guard(*this);
    if (!attributes.EditAttribute(kind, CellBytes{})) return;
    attributes.Wait();
    if (!guard.StillValid() || !attributes.Accepted()) return;
    SetAttributeBrush(kind, CellBytes(attributes.Result()));
}

void MapEditor::EditCellAttribute(int column, int row) {
    MapResource* map = Map();
    if (map == nullptr) return;
    const int kind = map->Cell(column, row).Attribute;
    if (!AttributeCarriesData(kind)) return;
    AttributeEditor& attributes = Context().Shared<AttributeEditor>();
    EditorWait guard(*this);
    if (!attributes.EditAttribute(kind, map->Cell(column, row).AttributeData)) return;
    attributes.Wait();
    if (!guard.StillValid() || !attributes.Accepted()) return;
    MapCell& cell = map->Cell(column, row);
    CellContent before = CellContent::Of(cell);
    cell.AttributeData = attributes.Result();
    auto command = std::make_unique<CellsCommand>(*map);
    command->Record(column * MapResource::kRows + row, std::move(before), CellContent::Of(cell));
    RecordChange(std::move(command));
}

void MapEditor::OpenSectorEditor(int sector) {
    MapResource* map = Map();
    if (map == nullptr) return;
    if (MapSector* edited = map->SectorAt(sector))
        Context().Shared<SectorEditor>().Open(*map, *edited);
}

void MapEditor::SectorLeft(const MapSector* sector) {
    Context().Shared<SectorEditor>().SectorLeft(sector);
}

void MapEditor::DeleteSector(int n) {
    MapResource* map = Map();
    if (map == nullptr || map->SectorAt(n) == nullptr) return;
    EditorWait guard(*this);
    if (map->SectorCount() < 2) {
        Context().Dialogue().ShowMessage("A map must have atleast one sector!");
        return;
    }
    const MapSector* sector = map->SectorAt(n);
    guard.AlsoRequire([map, n, sector] { return map->SectorAt(n) == sector; });
    const bool yes =
        Context().Dialogue().AskYesNo("Are you sure you want to delete sector #" +
                                      std::to_string(n) + ", \"" + sector->Name + "\"");
    if (!guard.StillValid() || !yes) return;
    auto command = std::make_unique<RemoveSectorCommand>(
        *map, n, brush_.Value, [this] { return mode_ == kLayerSectors; },
        [this](const MapSector* left) { SectorLeft(left); });
    if (!command->Do()) return;
    RecordChange(std::move(command));
}

void MapEditor::Fill() {
    MapResource* map = Map();
    if (map == nullptr) return;
    EditorWait guard(*this);
    const bool yes = Context().Dialogue().AskYesNo(
        "Do you really want to fill the entire map with the selected data?");
    if (!guard.StillValid() || !yes) return;
    auto command = std::make_unique<CellsCommand>(*map);
    for (int index = 0; index < MapResource::kCellCount; ++index) {
        MapCell& cell = map->Cells[static_cast<std::size_t>(index)];
        CellContent before = CellContent::Of(cell);
        Mode().Set(cell, *map, brush_, 0, 0);
        CellContent after = CellContent::Of(cell);
        if (!(after == before)) command->Record(index, std::move(before), std::move(after));
    }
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
    if (map->AddSector() == nullptr) return;
    RecordChange(std::make_unique<AddSectorCommand>(
        *map, [this](const MapSector* left) { SectorLeft(left); }));
}

void MapEditor::OpenProperties() {
    if (MapResource* map = Map()) Context().Shared<MapPropertiesEditor>().Open(*map);
}

void MapEditor::RecordChange(std::unique_ptr<EditCommand> command) {
    history_.CloseStep();
    history_.Push(std::move(command));
    history_.CloseStep();
    Changed();
}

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

void MapEditor::ViewPressed(int button, int x, int y) {
    if (button != 0 && button != 1) return;
    const std::optional<CellPoint> cell = view_.CellAt(x, y);
    history_.CloseStep();
    strokeAt_.reset();
    lastPainted_ = -1;
    if (!cell) return;
    if (ShiftWithPointer()) {
        Mode().EditCell(*this, cell->Column, cell->Row);
        return;
    }
    const int mapX = view_.ScrollX() * kCellPixels + x;
    const int mapY = view_.ScrollY() * kCellPixels + y;
    PaintAt(mapX, mapY, button == 0);
    strokeAt_ = {mapX, mapY};
    view_.Invalidate();
}

void MapEditor::ViewMoved(int x, int y) {
    const bool left = LeftHeld();
    const bool right = RightHeld();
    if ((!left && !right) || ShiftWithPointer()) {
        strokeAt_.reset();
        return;
    }
    const int mapX = view_.ScrollX() * kCellPixels + x;
    const int mapY = view_.ScrollY() * kCellPixels + y;
    const bool inView = view_.CellAt(x, y).has_value();
    if (!strokeAt_) {
        // The stroke starts (again) here: this position is painted too.
        if (inView) {
            if (left) PaintAt(mapX, mapY, true);
            if (right) PaintAt(mapX, mapY, false);
            strokeAt_ = {mapX, mapY};
        }
        return;
    }
    const auto [fromX, fromY] = *strokeAt_;
    if (left) PaintLine(fromX, fromY, mapX, mapY, true);
    if (right) PaintLine(fromX, fromY, mapX, mapY, false);
    if (inView) {
        strokeAt_ = {mapX, mapY};
    } else {
        strokeAt_.reset();
    }
}

void MapEditor::ViewReleased() {
    history_.CloseStep();
    strokeAt_.reset();
    lastPainted_ = -1;
}

void MapEditor::PalettePressed(int button, int x, int y) {
    const VScrollBar* bar = paletteBar_.Get();
    if (bar == nullptr || x < 0 || y < 0 || x >= kPaletteWidth || y >= kPaletteHeight) return;
    const int index = (y / kCellPixels + bar->Value) * PaintMode::kPaletteColumns + x / kCellPixels;
    EditorWait guard(*this);
    Mode().PalettePress(*this, button, index);
    if (guard.StillValid()) RedrawAll();
}

void MapEditor::PaintLine(int fromX, int fromY, int toX, int toY, bool set) {
    // Every pixel of the line, so that no cell and no wall handle it crosses
    // is skipped.
    const int dx = std::abs(toX - fromX);
    const int dy = -std::abs(toY - fromY);
    const int stepX = fromX < toX ? 1 : -1;
    const int stepY = fromY < toY ? 1 : -1;
    int error = dx + dy;
    int x = fromX;
    int y = fromY;
    while (x != toX || y != toY) {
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

void MapEditor::PaintAt(int mapX, int mapY, bool set) {
    MapResource* map = Map();
    if (map == nullptr) return;
    const std::optional<CellPoint> cell =
        view_.CellAt(mapX - view_.ScrollX() * kCellPixels, mapY - view_.ScrollY() * kCellPixels);
    if (!cell) return;
    const int index = cell->Column * MapResource::kRows + cell->Row;
    // One cell, or one wall handle of a cell, is painted once per pass.
    const int key =
        (index * 16 + (mode_ == kLayerWalls ? WallBitsAt(cell->InX, cell->InY) : 0)) * 2 +
        (set ? 1 : 0);
    if (key == lastPainted_) return;
    lastPainted_ = key;
    MapCell& target = map->Cells[static_cast<std::size_t>(index)];
    CellContent before = CellContent::Of(target);
    if (set) {
        Mode().Set(target, *map, brush_, cell->InX, cell->InY);
    } else {
        Mode().Clear(target, cell->InX, cell->InY);
    }
    CellContent after = CellContent::Of(target);
    if (after == before) return;
    auto command = std::make_unique<CellsCommand>(*map);
    command->Record(index, std::move(before), std::move(after));
    history_.Push(std::move(command));
}

}  // namespace tarn
