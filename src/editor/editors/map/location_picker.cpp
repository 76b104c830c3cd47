/*
 * Lets the user pick one cell of a map in a modal form and hands back its column and row.
 * PickLocation runs the whole cycle: Show checks the tile image and the map and builds the form,
 * Wait runs frames until the form is gone, and picked_ holds the answer. A press and Cancel both
 * end in Close, which drops the form and the borrowed map and image but leaves picked_ for the
 * caller to read.
 */
#include "editor/editors/map/location_picker.h"

#include "database/designer_dialogue.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/tile_image.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

constexpr int kWidth = 476;
constexpr int kHeight = 531;
constexpr int kViewX = 5;
constexpr int kViewY = 30;

}  // namespace

LocationPicker::~LocationPicker() {
    Close();
}

bool LocationPicker::Show(const std::string& mapName) {
    if (IsShown()) return false;
    // Cleared before the checks, so a Show that fails cannot leave the cell of an earlier pick
    // behind.
    picked_.reset();
    const ImageResource* image = FindTileImage(context_);
    if (image == nullptr) {
        context_.Dialogue().ShowMessage(kNoTileImage);
        return false;
    }
    const auto* map = context_.Find<MapResource>(mapName, ResourceType::Map);
    if (map == nullptr) {
        context_.Dialogue().ShowMessage("\"" + mapName + "\" is not a valid map resource!");
        return false;
    }
    // The messages ran frames: the database may have changed meanwhile.
    if (IsShown() || !context_.Holds(map) || !context_.Holds(image)) return false;
    context_.SetMapTileImage(image);
    Form* form = CreateCentredForm(kWidth, kHeight, "Select a Location");
    if (form == nullptr) return false;
    form_ = form;
    map_ = map;
    tileImage_ = image;
    const int cancelY = kViewY + kViewPixels + MapView::kBarThickness + 8;
    if (!view_.Create(form, kViewX, kViewY) ||
        CreateCaptionedButton(form, kWidth - 90, cancelY, 80, 24, "Cancel",
                              [this](Control*) { Cancel(); }) == nullptr) {
        Close();
        return false;
    }
    Panel* view = view_.View();
    view->SetPaintHandler([this](Control* v) { Paint(v); });
    view->MouseDownHandler = [this](Control*, const MouseEvent& press) {
        // Buttons 0 and 1 both pick; a press of another button leaves the form open.
        if (press.Button == 0 || press.Button == 1) Pressed(press.X, press.Y);
    };
    form->SetModal(true);
    form->BringToFront();
    return true;
}

void LocationPicker::Wait() {
    WaitWhileShown(form_);
    // The wait also ends when the application stops, with the form still up. After a pick or
    // Cancel this second Close finds no form and changes nothing.
    Close();
}

std::optional<MapLocation> LocationPicker::PickLocation(const std::string& mapName) {
    if (!Show(mapName)) return std::nullopt;
    Wait();
    return picked_;
}

void LocationPicker::Cancel() {
    // Dropping the pick before closing makes PickLocation return none.
    picked_.reset();
    Close();
}

void LocationPicker::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    map_ = nullptr;
    tileImage_ = nullptr;
}

void LocationPicker::Paint(Control* view) {
    // The map may have left the database while the form was up.
    if (map_ == nullptr || !context_.Holds(map_)) {
        view->FillRect(0, 0, view->Width, view->Height, ConvertColour(0));
        return;
    }
    MapLayers layers;
    layers.Shown[kLayerGround] = layers.Shown[kLayerBg] = layers.Shown[kLayerFg] = true;
    DrawMapCells(*view, *map_, TileSurfaceOf(context_, tileImage_), view_.ScrollX(),
                 view_.ScrollY(), layers);
}

void LocationPicker::Pressed(int x, int y) {
    const std::optional<CellPoint> cell = view_.CellAt(x, y);
    // A press that hits no cell is ignored and the form stays open.
    if (!cell) return;
    picked_ = MapLocation{cell->Column, cell->Row};
    Close();
}

}  // namespace tarn
