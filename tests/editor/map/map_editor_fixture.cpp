/*
 * Sets up a database with a tile image and maps, and plays mouse and keyboard input into the map
 * editors opened on them. StartWithTiles and AddMap act at once, while the methods beginning with
 * Then queue steps that run later. A step therefore looks up its editor and works out screen
 * positions when it runs, after earlier steps have scrolled or zoomed, and answers false while the
 * editor is not there. Maps are captured by reference and must live until the steps have been
 * played.
 */
#include "map_editor_fixture.h"

#include <sstream>

#include "../../bitmap_file.h"
#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "gui/controls/check_box.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/core/timer.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/window_message.h"

namespace tarn::test {

// Gives each tile its own colour, so a pixel tells which tile was drawn. Tile 2 has red 60, green
// 216 and blue 200, which makes 0x3CD8C8. The number must stay within 0 to 20: at 21 green would
// be -12 and spill over the other channels once converted.
std::uint32_t TileColour(int tile) {
    const auto red = static_cast<std::uint32_t>(40 + 10 * tile);
    const auto green = static_cast<std::uint32_t>(240 - 12 * tile);
    const auto blue = static_cast<std::uint32_t>(tile % 2 == 0 ? 200 : 60);
    return red << 16 | green << 8 | blue;
}

void WriteTileBitmap(const std::string& path, int width, int height) {
    WriteFile(path, BitmapFile(width, height, [](int x, int y) {
                  // Tiles are 50 pixels square, three to a row and numbered from 1, so x 60 and y
                  // 120 give 2 * 3 + 1 + 1 = 8. A width above 150 would repeat numbers from the
                  // next row.
                  const int tile = (y / 50) * 3 + x / 50 + 1;
                  // Even tiles have a corner of 10 by 10 pixels in colour 0, which is no tile's
                  // own colour.
                  const bool key = tile % 2 == 0 && x % 50 < 10 && y % 50 < 10;
                  return key ? 0 : TileColour(tile);
              }));
}

// A failed ASSERT leaves only this function, so the calling test would still go on.
void MapEditorTest::StartWithTiles() {
    Start();
    WriteTileBitmap("quest/tiles.bmp", 150, kTileImageHeight);
    // The cast to a reference throws if the record has another type. Start must already have
    // provided GAME_OPTIONS, as the result of Find is used directly.
    auto& options = dynamic_cast<OptionsResource&>(*Database().Find("GAME_OPTIONS"));
    options.GameId = "quest";
    options.TileImage = "TILES";
    auto image = CreateResource(ResourceType::Image);
    image->SetResourceName("TILES");
    // Kept for the tests before ownership moves to the database.
    tiles = dynamic_cast<ImageResource*>(image.get());
    tiles->FileName = "tiles.bmp";
    // The folder here, the one in the bitmap's path and GameId must agree, as the record holds
    // only the bare file name.
    ASSERT_TRUE(tiles->LoadMedia(ToolkitMediaLoader(), "quest"));
    ASSERT_TRUE(Database().Add(std::move(image)));
}

MapResource& MapEditorTest::AddMap(const std::string& name) {
    auto map = CreateResource(ResourceType::Map);
    map->SetResourceName(name);
    auto* raw = dynamic_cast<MapResource*>(map.get());
    // An ASSERT cannot be used in a function that returns a value. The returned map belongs to the
    // database and lasts only as long as it is kept there.
    EXPECT_TRUE(Database().Add(std::move(map)));
    return *raw;
}

MapEditor* MapEditorTest::EditorOf(const MapResource& map) {
    return MapEditorOf(editor->Context(), &map);
}

// Runs the action from a timer and not from the step itself, so the step has already been started
// and can finish independently of what the action opens.
void MapEditorTest::ThenLater(const std::string& description, std::function<void()> action) {
    Then(description, [this, action] {
        CreateTimer(1, [action](Timer* timer) {
            DestroyTimer(timer);
            action();
        });
        // Moves the test clock by the timer's one unit, so that it falls due without real waiting.
        window.AdvanceClock(1);
        return true;
    });
}

void MapEditorTest::ThenOpen(MapResource& map) {
    ThenLater("open " + map.ResourceName(),
              [this, &map] { editor->Context().OpenResourceEditor(map); });
    // Opening happens in the timer, so a second step waits until the editor can be found. Steps
    // queued after ThenOpen can rely on it.
    Then("its editor is shown", [this, &map] { return EditorOf(map) != nullptr; });
}

// Turns a map column and an offset inside the cell into a screen position. With cells of 50
// pixels, a scroll of 4, column 6 and offset 10, that is 110 pixels right of the view's edge. The
// editor must be open, as it is not checked here.
int MapEditorTest::ScreenX(const MapResource& map, int column, int inX) {
    MapEditor* open = EditorOf(map);
    const int size = open->View().CellPixels();
    return open->View().View()->AbsoluteX() + (column - open->View().ScrollX()) * size + inX;
}

int MapEditorTest::ScreenY(const MapResource& map, int row, int inY) {
    MapEditor* open = EditorOf(map);
    const int size = open->View().CellPixels();
    return open->View().View()->AbsoluteY() + (row - open->View().ScrollY()) * size + inY;
}

void MapEditorTest::ThenPressCell(MapResource& map, int button, int column, int row, int inX,
                                  int inY, bool shift) {
    // Everything but the map is copied into the step, as the arguments are gone when it runs.
    Then("press cell " + std::to_string(column) + "," + std::to_string(row), [=, this, &map] {
        if (EditorOf(map) == nullptr) return false;
        const int x = ScreenX(map, column, inX), y = ScreenY(map, row, inY);
        if (shift) window.PressKey(platform::kKeyShift);
        window.MoveMouse(x, y);
        window.PressButton(button, x, y);
        window.ReleaseButton(button, x, y);
        if (shift) window.ReleaseKey(platform::kKeyShift);
        return true;
    });
}

// The points are pixels from the view's top left corner, not cells. There must be at least one; a
// single point makes a plain click, and each further one is a separate move with the button held.
void MapEditorTest::ThenDrag(MapResource& map, int button,
                             std::vector<std::pair<int, int>> viewPoints) {
    Then("drag through the view", [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        const int left = open->View().View()->AbsoluteX();
        const int top = open->View().View()->AbsoluteY();
        const auto [firstX, firstY] = viewPoints.front();
        window.MoveMouse(left + firstX, top + firstY);
        window.PressButton(button, left + firstX, top + firstY);
        for (std::size_t i = 1; i < viewPoints.size(); ++i)
            window.MoveMouse(left + viewPoints[i].first, top + viewPoints[i].second);
        const auto [lastX, lastY] = viewPoints.back();
        window.ReleaseButton(button, left + lastX, top + lastY);
        return true;
    });
}

// Looks only at the form's direct children, and gives null for a missing form so that callers can
// simply try again.
RadioButton* MapEditorTest::ModeButton(Form* form, const std::string& caption) {
    if (form == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeRadioButton &&
            static_cast<RadioButton*>(child.get())->Text == caption)
            return static_cast<RadioButton*>(child.get());
    }
    return nullptr;
}

// The boxes share one caption, so callers can tell them apart only by their order, which is that
// of the form's children. The form must not be null.
std::vector<CheckBox*> MapEditorTest::ViewBoxes(Form* form) {
    std::vector<CheckBox*> boxes;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeCheckBox && static_cast<CheckBox*>(child.get())->Text == "View")
            boxes.push_back(static_cast<CheckBox*>(child.get()));
    }
    return boxes;
}

void MapEditorTest::ThenChooseMode(MapResource& map, const std::string& caption) {
    Then("choose mode " + caption, [=, this, &map] {
        MapEditor* open = EditorOf(map);
        // A missing editor and a missing button both end up as null here, so one check covers
        // them.
        RadioButton* radio = open ? ModeButton(open->EditorForm(), caption) : nullptr;
        if (radio == nullptr) return false;
        designer.ClickOn(radio);
        return true;
    });
}

void MapEditorTest::ThenPressPalette(MapResource& map, int button, int square, bool shift) {
    Then("press palette square " + std::to_string(square), [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        // Squares count from 0, three to a row of 50 pixels, and 25 more reaches the middle.
        // Square 7 is column 1, row 2, so it is pressed at 75, 125 inside the palette.
        const int x = open->Palette()->AbsoluteX() + (square % 3) * 50 + 25;
        const int y = open->Palette()->AbsoluteY() + (square / 3) * 50 + 25;
        if (shift) window.PressKey(platform::kKeyShift);
        window.MoveMouse(x, y);
        window.PressButton(button, x, y);
        window.ReleaseButton(button, x, y);
        if (shift) window.ReleaseKey(platform::kKeyShift);
        return true;
    });
}

void MapEditorTest::ThenPressButton(MapResource& map, const std::string& caption) {
    Then("press " + caption, [=, this, &map] {
        MapEditor* open = EditorOf(map);
        return open != nullptr && designer.Press(open->EditorForm(), caption);
    });
}

void MapEditorTest::ThenCtrlKey(MapResource& map, int key, bool shift) {
    // Held keys are read while the press is handled: released a step later.
    Then("ctrl key", [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        // Into the form first, on a spot without controls, as the keys go to the focus.
        Form* form = open->EditorForm();
        designer.ClickAt(form->AbsoluteX() + 600, form->AbsoluteY() + 512);
        window.PressKey(platform::kKeyCtrl);
        if (shift) window.PressKey(platform::kKeyShift);
        // The key goes down last, so that the modifiers are already held when it is handled.
        window.PressKey(static_cast<std::uint32_t>(key));
        return true;
    });
    Then("release the keys", [=, this] {
        window.ReleaseKey(static_cast<std::uint32_t>(key));
        if (shift) window.ReleaseKey(platform::kKeyShift);
        window.ReleaseKey(platform::kKeyCtrl);
        return true;
    });
}

// The same as ThenCtrlKey without modifiers: the click gives the form the focus first, and the
// release is a step of its own.
void MapEditorTest::ThenKey(MapResource& map, int key) {
    Then("key", [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        Form* form = open->EditorForm();
        designer.ClickAt(form->AbsoluteX() + 600, form->AbsoluteY() + 512);
        window.PressKey(static_cast<std::uint32_t>(key));
        return true;
    });
    Then("release the key", [=, this] {
        window.ReleaseKey(static_cast<std::uint32_t>(key));
        return true;
    });
}

void MapEditorTest::ThenDragPalette(MapResource& map, int fromSquare, int toSquare) {
    Then("drag on the palette", [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        auto x = [&](int square) { return open->Palette()->AbsoluteX() + (square % 3) * 50 + 25; };
        auto y = [&](int square) { return open->Palette()->AbsoluteY() + (square / 3) * 50 + 25; };
        window.MoveMouse(x(fromSquare), y(fromSquare));
        window.PressButton(0, x(fromSquare), y(fromSquare));
        // Stops halfway, so the drag passes over the squares in between and does not jump. From
        // square 0 to 4 the mouse goes 25, 25 to 50, 50 to 75, 75.
        window.MoveMouse((x(fromSquare) + x(toSquare)) / 2, (y(fromSquare) + y(toSquare)) / 2);
        window.MoveMouse(x(toSquare), y(toSquare));
        window.ReleaseButton(0, x(toSquare), y(toSquare));
        return true;
    });
}

// Turns the wheel over a point given in pixels from the view's corner. Ctrl stays down until the
// next step, so it is still held when the wheel is handled.
void MapEditorTest::ThenZoomWheel(MapResource& map, int notches, int viewX, int viewY) {
    Then("ctrl and the wheel", [=, this, &map] {
        MapEditor* open = EditorOf(map);
        if (open == nullptr) return false;
        const int x = open->View().View()->AbsoluteX() + viewX;
        const int y = open->View().View()->AbsoluteY() + viewY;
        window.MoveMouse(x, y);
        window.PressKey(platform::kKeyCtrl);
        window.TurnWheel(notches, x, y);
        return true;
    });
    Then("release ctrl", [=, this] {
        window.ReleaseKey(platform::kKeyCtrl);
        return true;
    });
}

// Goes by the order of the children and not by position: the first edit field that comes after the
// label, with other controls between them passed over. It works only on forms that add a label
// before its field.
EditField* MapEditorTest::FieldAfterLabel(Form* form, const std::string& label) {
    if (form == nullptr) return nullptr;
    bool found = false;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeLabel && static_cast<Label*>(child.get())->Text == label) {
            found = true;
        } else if (found && child->TypeId() == kTypeEditField) {
            return static_cast<EditField*>(child.get());
        }
    }
    return nullptr;
}

void MapEditorTest::ThenFillForm(const std::string& caption,
                                 std::vector<std::pair<std::string, std::string>> fields,
                                 const std::string& button) {
    Then("fill " + caption, [=, this] {
        Form* form = designer.FormTitled(caption);
        if (form == nullptr) return false;
        for (const auto& [label, text] : fields) {
            EditField* field = FieldAfterLabel(form, label);
            // A wrong label is reported as a failure with its text, and the remaining fields are
            // still filled in.
            EXPECT_NE(field, nullptr) << label;
            if (field == nullptr) continue;
            designer.ClickOn(field);
            for (std::size_t i = 0; i < field->Text.size(); ++i)
                window.TypeChar(platform::kKeyBackspace);
            designer.Type(text);
        }
        // An empty button name leaves the filled form open for later steps.
        return button.empty() || designer.Press(form, button);
    });
}

// Writes a map's contents as text, so that two states can be compared as strings and a difference
// can be read. Cells without content are left out, which makes the text of an empty map empty.
std::string CellsText(const MapResource& map) {
    std::ostringstream out;
    for (int i = 0; i < MapResource::kCellCount; ++i) {
        // Cells are numbered down each column, so column 2, row 3 is number 2 * kRows + 3. The
        // number at the start of a line is this one.
        const int column = i / MapResource::kRows, row = i % MapResource::kRows;
        const MapCell& c = map.Cell(column, row);
        const CellBytes& data = map.AttributeData(column, row);
        // Attribute data alone is enough to list a cell, even if all its numbers are 0.
        if (c.BgTile == 0 && c.FgTile == 0 && c.GroundTile == 0 && c.CeilingTile == 0 &&
            c.Sector == 0 && c.Attribute == 0 && c.Walls == 0 && data.empty())
            continue;
        // The order is ground, background, foreground and ceiling tile, then attribute with its
        // data, sector and walls. The int conversions make the values print as numbers, as a
        // stream writes byte-sized ones as characters.
        out << i << ":" << c.GroundTile << "," << c.BgTile << "," << c.FgTile << ","
            << c.CeilingTile << " a" << int(c.Attribute) << data << " s" << int(c.Sector) << " w"
            << int(c.Walls) << "\n";
    }
    return out.str();
}

}  // namespace tarn::test
