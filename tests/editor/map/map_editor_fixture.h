// The editor started with a tile image in the options and maps to edit, and
// what a designer does with a map editor: presses and drags in its view, on
// its palette and its buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/editors/map/map_editor.h"
#include "editor_gui_fixture.h"

namespace tarn {
class CheckBox;
class EditField;
class MapResource;
class RadioButton;
}  // namespace tarn

namespace tarn::test {

// The tile image: 150 by 300 pixels, tiles 1 to 18. Tile t is TileColour(t);
// the even tiles have a black (colour-key) square of 10 by 10 at their
// top-left corner.
inline constexpr int kTileImageHeight = 300;
std::uint32_t TileColour(int tile);  // 0x00RRGGBB
void WriteTileBitmap(const std::string& path, int width, int height);

class MapEditorTest : public EditorGuiTest {
protected:
    // Starts the editor with the tile image "TILES" loaded and named in the options.
    void StartWithTiles();
    MapResource& AddMap(const std::string& name);
    MapEditor* EditorOf(const MapResource& map);
    // A step that does action from a timer message, outside the step itself,
    // so that action may wait on a dialogue that later steps answer.
    void ThenLater(const std::string& description, std::function<void()> action);
    // Steps that open the map's editor and wait for its form.
    void ThenOpen(MapResource& map);

    // Where a position inside a cell is on screen now (the cell must be
    // visible), at the view's cell size.
    int ScreenX(const MapResource& map, int column, int inX);
    int ScreenY(const MapResource& map, int row, int inY);
    // One step: a press and release of button on a position inside a cell,
    // with Shift held when asked.
    void ThenPressCell(MapResource& map, int button, int column, int row, int inX = 25,
                       int inY = 25, bool shift = false);
    // One step: the press, the moves through each point and the release.
    void ThenDrag(MapResource& map, int button, std::vector<std::pair<int, int>> viewPoints);
    void ThenChooseMode(MapResource& map, const std::string& caption);
    // One step: a press of button on palette square k (0 to 14) of the shown rows.
    void ThenPressPalette(MapResource& map, int button, int square, bool shift = false);
    void ThenPressButton(MapResource& map, const std::string& caption);
    // The ctrl key chord of key (Z, Y; Shift too when asked) in the map's form.
    void ThenCtrlKey(MapResource& map, int key, bool shift = false);
    // One step: key (a tool's letter, Delete, Escape) pressed in the map's form,
    // released a step later.
    void ThenKey(MapResource& map, int key);
    using EditorGuiTest::ThenKey;
    // One step: a left-button drag on the palette from one square to another.
    void ThenDragPalette(MapResource& map, int fromSquare, int toSquare);
    // One step: the pointer to a view position, the wheel turned with Ctrl held.
    void ThenZoomWheel(MapResource& map, int notches, int viewX, int viewY);
    // Steps that wait for a form with this caption, fill the edit fields that
    // follow the given labels and press its button.
    void ThenFillForm(const std::string& caption,
                      std::vector<std::pair<std::string, std::string>> fields,
                      const std::string& button);

    static EditField* FieldAfterLabel(Form* form, const std::string& label);
    static RadioButton* ModeButton(Form* form, const std::string& caption);
    static std::vector<CheckBox*> ViewBoxes(Form* form);

    ImageResource* tiles = nullptr;
};

// The cells of a map as text, for comparing whole grids.
std::string CellsText(const MapResource& map);

}  // namespace tarn::test
