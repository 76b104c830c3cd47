// The map editor's tools as a designer uses them: the tool row and its keys,
// rectangles, the bucket, pick, stamps from the palette, selections copied,
// cut, cleared and pasted (between maps and through clipboard text), zoom,
// and a picture of the map; every change one step of the undo history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "database/records/map_resource.h"
#include "editor/editors/map/tool_button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "map_editor_fixture.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using test::CellsText;
using test::MapEditorTest;

::testing::AssertionResult Near(std::uint32_t shown, std::uint32_t expected) {
    // Compares the three colour bytes one by one, each allowed to differ by up to 8, because drawn
    // and blended colours may be slightly off. 0x080000 passes against 0x000000 and 0x090000
    // fails. Bits above the lowest 24 are ignored.
    for (int shift = 0; shift <= 16; shift += 8) {
        // The bytes become int before the subtraction, since an unsigned difference would wrap
        // round when the shown byte is the smaller one.
        const int a = static_cast<int>(shown >> shift & 0xFF);
        const int b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > 8)
            return ::testing::AssertionFailure()
                   << std::hex << "shown 0x" << shown << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// The value a mode paints, read from a cell.
int LayerValue(const MapCell& cell, const std::string& mode) {
    if (mode == "Ground Tiles") return cell.GroundTile;
    if (mode == "Bg Tiles") return cell.BgTile;
    if (mode == "Attributes") return cell.Attribute;
    if (mode == "Sectors") return cell.Sector;
    // Any other mode name ends here too, so a misspelt mode in a test case would silently compare
    // walls.
    return cell.Walls;
}

// The map every case of the table starts from: column 3 holds ground tile
// 5, a door and sector 1 in every row and divides the map in two; every
// other cell is empty.
void PaintBase(MapResource& map) {
    // Writes the cells directly, past the undo history, so it can reset the map between cases
    // without adding a step. Column 3 leaves two empty regions, columns 0 to 2 and 4 to 49, which
    // the bucket cases rely on.
    for (int column = 0; column < MapResource::kColumns; ++column) {
        for (int row = 0; row < MapResource::kRows; ++row) {
            MapCell& cell = map.Cell(column, row);
            // Resets the whole cell first, so that nothing painted by the case before survives in
            // any layer of it.
            cell = MapCell{};
            if (column == 3) {
                cell.GroundTile = 5;
                cell.Attribute = 2;
                cell.Sector = 1;
            }
        }
    }
}

// One row of the table: choose a tool, a mode and perhaps a brush, press on From, release on To,
// then expect After. An empty After means that the action must change nothing in the mode's layer.
struct ToolCase {
    // Goes into the step names and the failure messages, so that a failure inside the loop can be
    // traced to its row.
    const char* What;
    int ToolKey;
    const char* Mode;
    int PaletteSquare;  // -1: the brush stays
    // 0 is the left button, which sets the brush's value, and 1 the right one, which clears to 0.
    int Button;
    std::pair<int, int> From, To;  // cells pressed and released on
    // The cells that change, and the value each then has in the mode's layer.
    std::vector<std::pair<CellRect, int>> After;
};

// For each row the map is reset, the tool is used once, and the layer is compared after the
// action, after one Ctrl+Z and after one Ctrl+Y. A tool that recorded its cells as several steps
// would fail the second comparison, because a single undo would bring back just part of them.
TEST_F(MapEditorTest, EveryToolChangesItsCellsInEveryModeAsOneStep) {
    StartWithTiles();
    MapResource& map = AddMap("TABLE");
    // The sector cases need a sector 1 to exist: column 3 is in it, and the sector bucket paints
    // it.
    map.AddSector();
    // Rectangles are left, top, right, bottom with both ends included. A drag may run backwards:
    // from (7, 2) to (5, 1) gives {5, 1, 7, 2}. Ground square 2 is tile 3 and attribute square 1
    // is value 2, but sector square 1 is sector 1. Where a clearing drag also crosses empty cells,
    // After names just column 3, as the others are 0 already.
    const std::vector<ToolCase> cases = {
        {"brush sets", 'B', "Ground Tiles", 2, 0, {6, 2}, {6, 2}, {{{6, 2, 6, 2}, 3}}},
        {"brush clears", 'B', "Ground Tiles", -1, 1, {3, 4}, {3, 4}, {{{3, 4, 3, 4}, 0}}},
        {"rectangle sets", 'U', "Ground Tiles", 2, 0, {7, 2}, {5, 1}, {{{5, 1, 7, 2}, 3}}},
        {"rectangle clears", 'U', "Ground Tiles", -1, 1, {2, 1}, {4, 3}, {{{3, 1, 3, 3}, 0}}},
        {"rectangle of attributes", 'U', "Attributes", 1, 0, {0, 0}, {1, 1}, {{{0, 0, 1, 1}, 2}}},
        {"rectangle clears sectors", 'U', "Sectors", -1, 1, {3, 0}, {3, 2}, {{{3, 0, 3, 2}, 0}}},
        {"rectangle leaves walls", 'U', "Walls", -1, 0, {0, 0}, {2, 2}, {}},
        {"bucket sets a region", 'F', "Ground Tiles", 2, 0, {1, 1}, {1, 1}, {{{0, 0, 2, 49}, 3}}},
        {"bucket clears a region",
         'F',
         "Ground Tiles",
         -1,
         1,
         {3, 8},
         {3, 8},
         {{{3, 0, 3, 49}, 0}}},
        {"bucket of sectors", 'F', "Sectors", 1, 0, {0, 0}, {0, 0}, {{{0, 0, 2, 49}, 1}}},
        {"bucket of attributes", 'F', "Attributes", 1, 0, {5, 5}, {5, 5}, {{{4, 0, 49, 49}, 2}}},
        {"bucket leaves walls", 'F', "Walls", -1, 0, {1, 1}, {1, 1}, {}},
    };
    ThenOpen(map);
    // The loop queues the steps of all cases and nothing runs before Play(). The lambdas therefore
    // copy c, and the base map is repainted inside a step: painted directly here, it would be
    // reset before the first action instead of between cases.
    for (const ToolCase& c : cases) {
        Then(std::string("the base map: ") + c.What, [&map] {
            PaintBase(map);
            return true;
        });
        ThenKey(map, c.ToolKey);
        ThenChooseMode(map, c.Mode);
        // With -1 the brush of the case before stays chosen. That does no harm, since those cases
        // clear with the right button or expect no change.
        if (c.PaletteSquare >= 0) ThenPressPalette(map, 0, c.PaletteSquare);
        Then(std::string("act: ") + c.What, [this, &map, c] {
            MapEditor* open = EditorOf(map);
            const int x1 = ScreenX(map, c.From.first, 25), y1 = ScreenY(map, c.From.second, 25);
            const int x2 = ScreenX(map, c.To.first, 25), y2 = ScreenY(map, c.To.second, 25);
            // The pointer is moved before the press and again before the release, as a real mouse
            // would be. For a case on a single cell both points are the same and the drag has no
            // length.
            window.MoveMouse(x1, y1);
            window.PressButton(c.Button, x1, y1);
            window.MoveMouse(x2, y2);
            window.ReleaseButton(c.Button, x2, y2);
            return open != nullptr;
        });
        // Every cell compared with the base and the expected changes.
        auto check = [&map, c](bool changed) {
            // The expectation comes from a map of its own, painted the same way, so that a stray
            // change in the tested map cannot leak into what it is compared with.
            MapResource base;
            PaintBase(base);
            for (int column = 0; column < MapResource::kColumns; ++column) {
                for (int row = 0; row < MapResource::kRows; ++row) {
                    int expected = LayerValue(base.Cell(column, row), c.Mode);
                    // After an undo the list is left out, and the cells must equal the base again.
                    if (changed)
                        for (const auto& [rect, value] : c.After)
                            if (rect.Contains(column, row)) expected = value;
                    EXPECT_EQ(LayerValue(map.Cell(column, row), c.Mode), expected)
                        << c.What << (changed ? "" : " (undone)") << " at " << column << "," << row;
                    // Stops at the first wrong cell. The failure is already recorded, and a broken
                    // tool would otherwise report up to 2500 cells for one case.
                    if (LayerValue(map.Cell(column, row), c.Mode) != expected) return true;
                }
            }
            return true;
        };
        Then(std::string("after: ") + c.What, [check] { return check(true); });
        ThenCtrlKey(map, 'Z');
        Then(std::string("undone: ") + c.What, [check] { return check(false); });
        ThenCtrlKey(map, 'Y');
        Then(std::string("redone: ") + c.What, [check] { return check(true); });
    }
    Play();
}

TEST_F(MapEditorTest, TheChosenToolIsMarkedAndNamedInTheStatusLine) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    Then("the brush is chosen at first", [&] {
        MapEditor* open = EditorOf(map);
        EXPECT_EQ(open->Tool(), MapTool::Brush);
        EXPECT_TRUE(open->ButtonOf(MapTool::Brush)->Chosen());
        return true;
    });
    // The brush comes last because it is chosen at the start: by then another tool is active, so
    // its key has to do something.
    const std::pair<int, MapTool> keys[] = {{'U', MapTool::RectangleFill},
                                            {'F', MapTool::BucketFill},
                                            {'I', MapTool::Pick},
                                            {'R', MapTool::Select},
                                            {'B', MapTool::Brush}};
    for (const auto& [key, tool] : keys) {
        ThenKey(map, key);
        Then("the tool's button is marked", [this, &map, tool] {
            MapEditor* open = EditorOf(map);
            EXPECT_EQ(open->Tool(), tool);
            // Goes through the buttons of all tools, not just the one chosen, so a mark that stays
            // behind on the previous tool is found as well.
            for (int t = 0; t < kMapToolCount; ++t) {
                ToolButton* button = open->ButtonOf(static_cast<MapTool>(t));
                EXPECT_EQ(button->Chosen(), t == static_cast<int>(tool)) << button->Text;
                // The mark is the light bar along the button's foot.
                const std::uint32_t foot =
                    window.PresentedRgb(button->AbsoluteX() + button->Width / 2,
                                        button->AbsoluteY() + button->Height - 5);
                // Compares two truths: the bar must be near white on the chosen button and must
                // not be on the others.
                EXPECT_EQ(Near(foot, 0xFFFFFF), button->Chosen()) << button->Text;
            }
            return true;
        });
    }
    Then("the pointer over cell (3, 4)", [&] {
        window.MoveMouse(ScreenX(map, 3, 10), ScreenY(map, 4, 10));
        return true;
    });
    Then("the status line", [&] {
        // The line gives the tool, the zoom and the cell under the pointer. 100% stands for cells
        // of 50 pixels.
        EXPECT_EQ(EditorOf(map)->StatusLine()->Text, "Brush  100%  (3, 4)");
        return true;
    });
    // Three notches take the cells from 50 to 25, 12 and 9 pixels, and 9 of 50 is the 18% expected
    // at the end.
    ThenZoomWheel(map, -3, 10, 10);
    Then("the pointer over cell (12, 30)", [&] {
        window.MoveMouse(ScreenX(map, 12, 4), ScreenY(map, 30, 4));
        return true;
    });
    // The tool changes while the pointer rests, so the status line has to follow the key and not
    // just mouse movement.
    ThenKey(map, 'F');
    Play();
    EXPECT_EQ(EditorOf(map)->StatusLine()->Text, "Bucket fill  18%  (12, 30)");
}

// The tile palette has three squares in a row, so square 4 lies one right of and one below square
// 0. The brush keeps the top-left tile as Value and the size of the block in Columns and Rows.
TEST_F(MapEditorTest, APaletteDragStampsItsBlockClippedAtTheMapsEdges) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    // Squares 0 to 4: tiles 1, 2 over 4, 5.
    ThenDragPalette(map, 0, 4);
    Then("a stamp of two by two", [&] {
        const MapBrush& brush = EditorOf(map)->Brush();
        EXPECT_EQ(brush.Value, 1);
        EXPECT_EQ(brush.Columns, 2);
        EXPECT_EQ(brush.Rows, 2);
        return true;
    });
    // One fast move from cell (0, 0) to cell (3, 0): a stamp at every cell passed.
    ThenDrag(map, 0, {{25, 25}, {175, 25}});
    Then("the stroke", [&] {
        // The stamps overlap: the one at column 1 overwrites the right half of the one at column
        // 0, and so on. Columns 0 to 3 thus end up as 1 over 4, and the right half, 2 over 5,
        // survives in column 4 alone.
        for (int column = 0; column <= 3; ++column) {
            EXPECT_EQ(map.Cell(column, 0).GroundTile, 1) << column;
            EXPECT_EQ(map.Cell(column, 1).GroundTile, 4) << column;
        }
        EXPECT_EQ(map.Cell(4, 0).GroundTile, 2);
        EXPECT_EQ(map.Cell(4, 1).GroundTile, 5);
        EXPECT_EQ(map.Cell(5, 0).GroundTile, 0);
        EXPECT_EQ(map.Cell(0, 2).GroundTile, 0);
        // Four stamps in one stroke still make one undo step.
        EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 1u);
        return true;
    });
    // To the bottom-right corner with the wheel (Shift: sideways).
    Then("scroll to the corner", [&] {
        Panel* view = EditorOf(map)->View().View();
        const int x = view->AbsoluteX() + 200, y = view->AbsoluteY() + 200;
        window.MoveMouse(x, y);
        // 41 is the largest scroll value at this zoom: 50 cells less the 9 that fit in the view.
        window.TurnWheel(-41, x, y);
        window.PressKey(platform::kKeyShift);
        window.TurnWheel(-41, x, y);
        window.ReleaseKey(platform::kKeyShift);
        return true;
    });
    // The stamp would cover columns 49 and 50 and rows 48 and 49. Column 50 is off the map, so
    // tiles 2 and 5 are dropped.
    ThenPressCell(map, 0, 49, 48);
    Play();
    EXPECT_EQ(map.Cell(49, 48).GroundTile, 1);
    EXPECT_EQ(map.Cell(49, 49).GroundTile, 4);
    // The neighbour on the left stays empty: the block is cut off at the edge, not pushed back to
    // fit.
    EXPECT_EQ(map.Cell(48, 48).GroundTile, 0);
    // A single click is the one-tile brush again.
    ThenPressPalette(map, 0, 5);
    ThenPressCell(map, 0, 45, 45);
    Play();
    EXPECT_EQ(map.Cell(45, 45).GroundTile, 6);
    EXPECT_EQ(map.Cell(46, 45).GroundTile, 0);
    EXPECT_EQ(map.Cell(45, 46).GroundTile, 0);
    // Dragged up and to the left: the same block as down and to the right.
    ThenDragPalette(map, 5, 1);
    // Square 5 is the third of the second row and square 1 the second of the first row, so the
    // block covers columns 1 and 2 of both rows, and its top-left tile is 2.
    Play();
    EXPECT_EQ(EditorOf(map)->Brush().Value, 2);
    EXPECT_EQ(EditorOf(map)->Brush().Columns, 2);
    EXPECT_EQ(EditorOf(map)->Brush().Rows, 2);
}

// Two extremes of the fill: a checkerboard, where a region is a single cell, and an empty map,
// where it is the whole layer of 2500 cells and must still undo as one step.
TEST_F(MapEditorTest, TheBucketStaysInFourConnectedCellsAndFillsAFullLayer) {
    StartWithTiles();
    MapResource& board = AddMap("BOARD");
    MapResource& plain = AddMap("PLAIN");
    // Tiles 1 and 2 alternate. Cell (4, 4) gets 1, its four side neighbours get 2 and its diagonal
    // neighbours get 1, so a fill that also spread diagonally would colour half the board.
    for (int column = 0; column < MapResource::kColumns; ++column)
        for (int row = 0; row < MapResource::kRows; ++row)
            board.Cell(column, row).GroundTile = static_cast<std::uint16_t>(1 + (column + row) % 2);
    ThenOpen(board);
    ThenKey(board, 'F');
    ThenPressPalette(board, 0, 2);
    ThenPressCell(board, 0, 4, 4);
    ThenOpen(plain);
    ThenKey(plain, 'F');
    ThenPressPalette(plain, 0, 2);
    ThenPressCell(plain, 0, 0, 0);
    Play();
    // Diagonal neighbours are not connected: only the cell clicked changes.
    int changed = 0;
    for (const MapCell& cell : board.Cells) changed += cell.GroundTile == 3;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(board.Cell(4, 4).GroundTile, 3);
    // ASSERT ends the test at the first wrong cell, where EXPECT could report 2500 failures.
    for (const MapCell& cell : plain.Cells) ASSERT_EQ(cell.GroundTile, 3);
    EXPECT_EQ(EditorOf(plain)->History()->UndoCount(), 1u);
    ThenCtrlKey(plain, 'Z');
    Play();
    for (const MapCell& cell : plain.Cells) ASSERT_EQ(cell.GroundTile, 0);
}

TEST_F(MapEditorTest, PickTakesTheCellsValueAndReturnsToTheToolBefore) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(2, 2).GroundTile = 7;
    map.Cell(4, 4).Attribute = 8;
    // The data bytes of an attribute are reached through the map by column and row, not through
    // the cell, so a pick has to fetch them separately.
    map.SetAttributeData(4, 4, {'G', 'O', 0});
    ThenOpen(map);
    ThenKey(map, 'U');
    // The rectangle is chosen just before, so that returning to the tool before can be told from
    // falling back to the brush.
    ThenKey(map, 'I');
    ThenPressCell(map, 0, 2, 2);
    Then("the brush is tile 7, the rectangle back", [&] {
        EXPECT_EQ(EditorOf(map)->Brush().Value, 7);
        EXPECT_EQ(EditorOf(map)->Tool(), MapTool::RectangleFill);
        return true;
    });
    // Painting with what was picked proves that the brush really works with it; cell (6, 1) must
    // become tile 7.
    ThenKey(map, 'B');
    ThenPressCell(map, 0, 6, 1);
    // Alt with the left button picks in any tool, here the bucket's.
    ThenChooseMode(map, "Attributes");
    ThenKey(map, 'F');
    Then("alt and a press on the script attribute", [&] {
        const int x = ScreenX(map, 4, 25), y = ScreenY(map, 4, 25);
        window.PressKey(platform::kKeyAlt);
        window.MoveMouse(x, y);
        window.PressButton(0, x, y);
        window.ReleaseButton(0, x, y);
        return true;
    });
    // Held keys are read while the press is handled: released a step later.
    Then("release alt", [&] {
        window.ReleaseKey(platform::kKeyAlt);
        return true;
    });
    Then("nothing filled", [&] {
        // Cell (0, 0) belongs to the large empty region. Had the press reached the bucket, the
        // fill would have gone round cell (4, 4) or replaced its value, so this is checked
        // together with the picked value painted below.
        EXPECT_EQ(map.Cell(0, 0).Attribute, 0);
        EXPECT_EQ(EditorOf(map)->Tool(), MapTool::BucketFill);
        return true;
    });
    ThenKey(map, 'B');
    ThenPressCell(map, 0, 7, 7);
    Play();
    EXPECT_EQ(map.Cell(6, 1).GroundTile, 7);
    EXPECT_EQ(map.Cell(7, 7).Attribute, 8);
    // The new cell carries the same bytes, so the attribute came over complete and not just by its
    // number.
    EXPECT_EQ(map.AttributeData(7, 7), (CellBytes{'G', 'O', 0}));
}

// The press says whether Alt was held: letting go of Alt before the queue
// reaches the press still picks.
TEST_F(MapEditorTest, AltPickIsTheAltHeldAtThePressNotWhenItIsHandled) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(2, 2).GroundTile = 7;
    ThenOpen(map);
    // The whole input goes into one step, so Alt is already up when the press is handled. The
    // editor has to use the key state stored with the press, not the state of the keyboard at that
    // moment.
    Then("alt, a press on a tile and alt let go, all before a frame", [&] {
        const int x = ScreenX(map, 2, 25), y = ScreenY(map, 2, 25);
        window.MoveMouse(x, y);
        window.PressKey(platform::kKeyAlt);
        window.PressButton(0, x, y);
        window.ReleaseButton(0, x, y);
        window.ReleaseKey(platform::kKeyAlt);
        return true;
    });
    Then("the brush is the tile, and nothing was painted", [&] {
        EXPECT_EQ(EditorOf(map)->Brush().Value, 7);
        EXPECT_EQ(EditorOf(map)->Tool(), MapTool::Brush);
        return true;
    });
    Play();
    // The brush starts at tile 0, so a press taken for painting would have cleared this cell.
    EXPECT_EQ(map.Cell(2, 2).GroundTile, 7);
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 0u);
}

// A block is selected, copied, placed in a second map with one press, undone and redone. Tiles,
// walls, attributes and their data must arrive unchanged, while sector numbers that the target map
// lacks become 0.
TEST_F(MapEditorTest, CopiedCellsPasteIntoAnotherMapWithEveryLayer) {
    StartWithTiles();
    MapResource& from = AddMap("FROM");
    MapResource& into = AddMap("INTO");
    // The source map gets sectors 0 to 3 while the target keeps its single sector 0, so neither 1
    // nor 3 means anything there.
    from.AddSector();
    from.AddSector();
    from.AddSector();
    for (int column = 1; column <= 2; ++column) {
        for (int row = 1; row <= 2; ++row) {
            MapCell& cell = from.Cell(column, row);
            // Gives the four cells different tiles: 4 and 5 in column 1, 7 and 8 in column 2.
            // Swapped rows and columns would show up in the comparison.
            cell.GroundTile = static_cast<std::uint16_t>(column * 3 + row);
            cell.BgTile = 2;
            cell.FgTile = 4;
            cell.CeilingTile = 6;
            cell.Attribute = 6;
            from.SetAttributeData(column, row, {10, 20, 30});
            // Sector 1 is the first one the one-sector map lacks.
            cell.Sector = static_cast<std::uint8_t>(row == 1 ? 1 : 3);
            cell.Walls = kWallUp | kWallLeft;
        }
    }
    ThenOpen(from);
    ThenKey(from, 'R');
    // The points are pixels in the view. At 50 pixels to a cell, 75 lies in cell 1 and 125 in cell
    // 2, so the selection runs from (1, 1) to (2, 2).
    ThenDrag(from, 0, {{75, 75}, {100, 100}, {125, 125}});
    ThenCtrlKey(from, 'C');
    Then("the clipboard holds the block as text", [&] {
        const nlohmann::json block = nlohmann::json::parse(GetControlState().Clipboard);
        EXPECT_EQ(block["Width"], 2);
        EXPECT_EQ(block["Height"], 2);
        EXPECT_EQ(block["Cells"].size(), 4u);
        // Cells are written row by row: the second entry is column 2 of row 1, whose tile is 2 * 3
        // + 1 = 7.
        EXPECT_EQ(block["Cells"][1]["GroundTile"], 7);
        // Data bytes are written as two hex digits each: 10, 20, 30 become 0a, 14, 1e.
        EXPECT_EQ(block["Cells"][0]["AttributeData"], "0a141e");
        return true;
    });
    ThenOpen(into);
    // Ctrl+V changes no cell yet. The editor holds the block until a press puts its top-left cell
    // on the cell pressed.
    ThenCtrlKey(into, 'V');
    Then("the block follows the pointer", [&] {
        EXPECT_TRUE(EditorOf(into)->Pasting());
        window.MoveMouse(ScreenX(into, 5, 25), ScreenY(into, 5, 25));
        return true;
    });
    ThenPressCell(into, 0, 5, 5);
    Play();
    EXPECT_FALSE(EditorOf(into)->Pasting());
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 2; ++r) {
            const MapCell& source = from.Cell(1 + c, 1 + r);
            const MapCell& pasted = into.Cell(5 + c, 5 + r);
            EXPECT_EQ(pasted.GroundTile, source.GroundTile);
            EXPECT_EQ(pasted.CeilingTile, 6);
            EXPECT_EQ(pasted.Attribute, 6);
            EXPECT_EQ(into.AttributeData(5 + c, 5 + r), (CellBytes{10, 20, 30}));
            EXPECT_EQ(into.AttributeData(5 + c, 5 + r), from.AttributeData(1 + c, 1 + r));
            EXPECT_EQ(pasted.Walls, source.Walls);
            EXPECT_EQ(pasted.Sector, 0);
        }
    }
    // The user is told that sectors were replaced, since the change cannot be seen in the tiles.
    EXPECT_NE(EditorOf(into)->StatusLine()->Text.find("4 cells pasted as sector 0"),
              std::string::npos)
        << EditorOf(into)->StatusLine()->Text;
    EXPECT_EQ(EditorOf(into)->History()->UndoCount(), 1u);
    ThenCtrlKey(into, 'Z');
    Play();
    EXPECT_EQ(CellsText(into), "");
    ThenCtrlKey(into, 'Y');
    Play();
    // Cell (6, 6) is the lower right of the block, from source cell (2, 2) with tile 2 * 3 + 2 =
    // 8.
    EXPECT_EQ(into.Cell(6, 6).GroundTile, 8);
}

// The clipboard is plain text that any program may have filled, so a paste has to check it first.
// Valid text works without a copy made in the editor, and anything else leaves the editor out of
// paste mode with a message in the status line.
TEST_F(MapEditorTest, ClipboardTextPastesAndForeignTextIsRefused) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    Then("a text editor's block on the clipboard", [&] {
        // One column and two rows, so a press on (8, 8) fills (8, 8) and (8, 9).
        GetControlState().Clipboard =
            R"({"Width": 1, "Height": 2, "Cells": [)"
            R"({"BgTile": 0, "FgTile": 3, "GroundTile": 9, "CeilingTile": 0, "Sector": 0,)"
            R"( "Walls": 8, "Attribute": 2, "AttributeData": ""},)"
            R"({"BgTile": 1, "FgTile": 0, "GroundTile": 0, "CeilingTile": 0, "Sector": 0,)"
            R"( "Walls": 0, "Attribute": 0, "AttributeData": "ff"}]})";
        return true;
    });
    ThenCtrlKey(map, 'V');
    ThenPressCell(map, 0, 8, 8);
    Then("pasted", [&] {
        EXPECT_EQ(map.Cell(8, 8).GroundTile, 9);
        EXPECT_EQ(map.Cell(8, 8).Walls, 8);
        EXPECT_EQ(map.Cell(8, 9).BgTile, 1);
        // The bytes are kept even though this cell's Attribute is 0.
        EXPECT_EQ(map.AttributeData(8, 9), (CellBytes{0xFF}));
        return true;
    });
    // One text for each kind of refusal: not JSON at all, no cells where 1 by 1 needs one, a tile
    // above the 65535 that 16 bits can hold, and JSON that is not an object.
    const char* foreign[] = {
        "just some words",
        R"({"Width": 1, "Height": 1, "Cells": []})",
        R"({"Width": 1, "Height": 1, "Cells": [{"GroundTile": 70000}]})",
        R"([1, 2, 3])",
    };
    for (const char* text : foreign) {
        Then("foreign text on the clipboard", [text] {
            GetControlState().Clipboard = text;
            return true;
        });
        ThenCtrlKey(map, 'V');
        Then("nothing to paste", [this, &map, text] {
            EXPECT_FALSE(EditorOf(map)->Pasting()) << text;
            EXPECT_NE(EditorOf(map)->StatusLine()->Text.find("The clipboard holds no map cells"),
                      std::string::npos)
                << text;
            return true;
        });
        // If a refused paste still held a block, this press would place it.
        ThenPressCell(map, 0, 0, 0);
    }
    Play();
    // The presses after the refusals painted with the brush (tile 0): no block placed.
    EXPECT_EQ(map.Cell(0, 0).GroundTile, 0);
    // The block pasted first has BgTile 1 in its second cell. Placed again at (0, 0), it would
    // show up here and as ground tile 9 in the cell above.
    EXPECT_EQ(map.Cell(0, 1).BgTile, 0);
}

// Cut and Delete both empty the selected cells in one undo step, and Cut fills the clipboard as
// well. After Escape there is no selection, and Delete must do nothing.
TEST_F(MapEditorTest, CutAndDeleteClearTheSelectionAsOneStepAndEscapeDropsIt) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    for (int column = 0; column < 6; ++column) {
        map.Cell(column, 0).GroundTile = 4;
        map.Cell(column, 0).Sector = 0;
        map.Cell(column, 0).Walls = kWallDown;
    }
    const std::string painted = CellsText(map);
    ThenOpen(map);
    ThenKey(map, 'R');
    // From pixel 25 to 125 is cells 0 to 2, half of the six painted ones, so the other half shows
    // whether the clearing stops at the selection.
    ThenDrag(map, 0, {{25, 25}, {125, 25}});
    ThenCtrlKey(map, 'X');
    Then("cut", [&] {
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(map.Cell(column, 0).GroundTile, column < 3 ? 0 : 4) << column;
        EXPECT_EQ(map.Cell(0, 0).Walls, 0);
        // The text is written without spaces, so the search string must have none either.
        EXPECT_NE(GetControlState().Clipboard.find("\"Width\":3"), std::string::npos);
        return true;
    });
    ThenCtrlKey(map, 'Z');
    Then("the cut undone", [&] {
        EXPECT_EQ(CellsText(map), painted);
        return true;
    });
    // Dragged from right to left, cell 5 to cell 4: the selection must put its ends in order
    // itself.
    ThenDrag(map, 0, {{275, 25}, {225, 25}});
    ThenKey(map, platform::kKeyDelete);
    Then("deleted", [&] {
        EXPECT_EQ(map.Cell(4, 0).GroundTile, 0);
        EXPECT_EQ(map.Cell(5, 0).GroundTile, 0);
        EXPECT_EQ(map.Cell(3, 0).GroundTile, 4);
        return true;
    });
    ThenCtrlKey(map, 'Z');
    ThenKey(map, platform::kKeyEscape);
    Then("no selection", [&] {
        EXPECT_FALSE(EditorOf(map)->Selection().has_value());
        return true;
    });
    ThenKey(map, platform::kKeyDelete);
    Play();
    EXPECT_EQ(CellsText(map), painted);
    // The first undo left the cut to redo, and the deletion after it discarded that, so one redo
    // remains from the second undo. A Delete without a selection that still recorded a step would
    // have discarded this one too.
    EXPECT_EQ(EditorOf(map)->History()->RedoCount(), 1u);
}

TEST_F(MapEditorTest, ThePastedBlockIsDrawnHalfOverTheMapUntilCancelled) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(0, 0).GroundTile = 1;
    map.Cell(2, 2).GroundTile = 9;
    ThenOpen(map);
    ThenKey(map, 'R');
    // A press and release in one place selects that single cell.
    ThenDrag(map, 0, {{25, 25}, {25, 25}});
    ThenCtrlKey(map, 'C');
    ThenCtrlKey(map, 'V');
    Then("the pointer over cell (2, 2)", [&] {
        window.MoveMouse(ScreenX(map, 2, 40), ScreenY(map, 2, 40));
        return true;
    });
    // Reads the middle of cell (2, 2) from the presented picture. It is used twice, for the
    // blended colour and, after the cancel, for the plain one.
    auto shownAt = [this, &map] {
        return window.PresentedRgb(ScreenX(map, 2, 25), ScreenY(map, 2, 25));
    };
    Then("half of each", [&] {
        const std::uint32_t a = test::TileColour(1), b = test::TileColour(9);
        // Averages each colour byte separately; adding the whole numbers would carry from one byte
        // into the next. Near() absorbs the rounding.
        std::uint32_t half = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            half |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
        EXPECT_TRUE(Near(shownAt(), half));
        return true;
    });
    Then("a right click cancels", [&] {
        const int x = ScreenX(map, 2, 40), y = ScreenY(map, 2, 40);
        window.PressButton(1, x, y);
        window.ReleaseButton(1, x, y);
        return true;
    });
    Play();
    EXPECT_FALSE(EditorOf(map)->Pasting());
    EXPECT_TRUE(Near(shownAt(), test::TileColour(9)));
    // The cell keeps its tile, so the right click neither placed the block nor cleared the cell
    // under it.
    EXPECT_EQ(map.Cell(2, 2).GroundTile, 9);
}

// Zooming must keep the cell under the pointer where it is by moving the scroll bars, as far as
// their range allows. The view starts at (20, 20), where view pixel (300, 200) is cell (20 + 6, 20
// + 4) = (26, 24).
TEST_F(MapEditorTest, ZoomKeepsTheCellUnderThePointerAndTheBarsFollow) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    Then("scrolled to (20, 20)", [&] {
        EditorOf(map)->View().Horizontal()->SetValue(20);
        EditorOf(map)->View().Vertical()->SetValue(20);
        return true;
    });
    struct Step {
        // Max and Page are tied: with 50 cells in all, Max is 50 less the cells that fit, 32 for
        // 18 and 13 for 37.
        int Notches;
        int Cell, Max, Page;
        int Column, Row;  // under view pixel (300, 200)
    };
    // At 9 pixels the whole map shows: nothing to scroll, the pointer's cell moves.
    const Step steps[] = {{-1, 25, 32, 18, 26, 24},
                          {-1, 12, 13, 37, 26, 24},
                          {-1, 9, 0, 50, 33, 22},
                          {-1, 9, 0, 50, 33, 22},
                          {3, 50, 41, 9, 33, 22}};
    // The steps build on each other. At 9 pixels the scroll is 0, so the pointer's cell is 300 / 9
    // = 33 and 200 / 9 = 22. The repeated notch shows that 9 is the smallest size, and the three
    // notches back must hold (33, 22), not the cell from the start.
    for (const Step& step : steps) {
        ThenZoomWheel(map, step.Notches, 300, 200);
        Then("zoomed", [this, &map, step] {
            MapView& view = EditorOf(map)->View();
            EXPECT_EQ(view.CellPixels(), step.Cell);
            EXPECT_EQ(view.Horizontal()->Max, step.Max);
            EXPECT_EQ(view.Vertical()->PageStep, step.Page);
            const std::optional<CellPoint> under = view.CellAt(300, 200);
            EXPECT_EQ(under->Column, step.Column) << step.Cell;
            EXPECT_EQ(under->Row, step.Row) << step.Cell;
            return true;
        });
    }
    // "-" and "+" typed while the view has the focus (after a tool button).
    Then("a tool button, then \"-\"", [&] {
        // The click leaves the pointer on the button, so it is moved back over the map before the
        // key is typed: the zoom is meant to centre on the cell under it.
        designer.ClickOn(EditorOf(map)->ButtonOf(MapTool::Brush));
        window.MoveMouse(ScreenX(map, 35, 0) + 10, ScreenY(map, 25, 0) + 10);
        window.TypeChar('-');
        return true;
    });
    Then("smaller", [&] {
        EXPECT_EQ(EditorOf(map)->View().CellPixels(), 25);
        window.TypeChar('+');
        return true;
    });
    Play();
    EXPECT_EQ(EditorOf(map)->View().CellPixels(), 50);
    const std::optional<CellPoint> under = EditorOf(map)->View().CellAt(
        ScreenX(map, 35, 0) + 10 - EditorOf(map)->View().View()->AbsoluteX(),
        ScreenY(map, 25, 0) + 10 - EditorOf(map)->View().View()->AbsoluteY());
    EXPECT_EQ(under->Column, 35);
    EXPECT_EQ(under->Row, 25);
}

// At 9 pixels a press has to be turned into the right cell and, for walls, into the right handle
// within it. Each tool acts in its own part of the map so that the results can be checked together
// at the end.
TEST_F(MapEditorTest, EveryToolWorksAtNinePixelCells) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(30, 30).GroundTile = 8;
    ThenOpen(map);
    ThenZoomWheel(map, -3, 225, 225);
    ThenPressPalette(map, 0, 2);
    // Point (4, 4) is the middle of a 9-pixel cell, well away from rounding at its edges.
    ThenPressCell(map, 0, 40, 45, 4, 4);
    ThenKey(map, 'U');
    Then("a rectangle dragged", [&] {
        const int x1 = ScreenX(map, 10, 4), y1 = ScreenY(map, 20, 4);
        const int x2 = ScreenX(map, 12, 4), y2 = ScreenY(map, 21, 4);
        window.MoveMouse(x1, y1);
        window.PressButton(0, x1, y1);
        window.MoveMouse(x2, y2);
        window.ReleaseButton(0, x2, y2);
        return true;
    });
    // Picks tile 8 from cell (30, 30), which becomes the value the bucket then pours.
    ThenKey(map, 'I');
    ThenPressCell(map, 0, 30, 30, 4, 4);
    ThenKey(map, 'F');
    ThenPressCell(map, 0, 49, 0, 4, 4);
    ThenChooseMode(map, "Walls");
    ThenKey(map, 'B');
    // In-cell (4, 1) of a 9-pixel cell is (22, 5) of the 50-pixel layout: the up handle.
    ThenPressCell(map, 0, 5, 5, 4, 1);
    // Scaled to 50 pixels, (1, 4) becomes (5, 22), which is the left handle.
    ThenPressCell(map, 0, 6, 5, 1, 4);
    Play();
    EXPECT_EQ(map.Cell(40, 45).GroundTile, 3);
    for (int column = 10; column <= 12; ++column)
        for (int row = 20; row <= 21; ++row) EXPECT_EQ(map.Cell(column, row).GroundTile, 3);
    // The bucket filled the empty ground with the picked tile 8.
    EXPECT_EQ(map.Cell(49, 0).GroundTile, 8);
    // Still tile 3: the fill spreads over empty ground and goes round cells that hold another
    // tile.
    EXPECT_EQ(map.Cell(40, 45).GroundTile, 3);
    EXPECT_EQ(map.Cell(5, 5).Walls, kWallUp);
    EXPECT_EQ(map.Cell(6, 5).Walls, kWallLeft);
    // A tile fills its 9-pixel square; walls show as thin bars.
    EXPECT_TRUE(
        Near(window.PresentedRgb(ScreenX(map, 40, 4), ScreenY(map, 45, 4)), test::TileColour(3)));
    // Reads the topmost pixel row of the cell, where the bar of the up wall lies.
    EXPECT_TRUE(Near(window.PresentedRgb(ScreenX(map, 5, 4), ScreenY(map, 5, 0)), 0x7F0000));
}

TEST_F(MapEditorTest, SmallCellsDrawMarkersWithoutTheirLabels) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    // Three markers in a row give the one that is tested, in column 1, a neighbour on both sides.
    for (int column = 0; column < 3; ++column) map.Cell(column, 0).Attribute = 8;
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    // The mode is switched back, so the markers are checked while ground tiles are being edited.
    ThenChooseMode(map, "Ground Tiles");
    ThenZoomWheel(map, -1, 0, 0);
    Play();
    // At 25 pixels the marker is (2, 2) 20 by 20, every pixel of it the kind's colour.
    for (int x = 3; x < 22; ++x)
        for (int y = 3; y < 22; ++y)
            ASSERT_TRUE(Near(window.PresentedRgb(ScreenX(map, 1, x), ScreenY(map, 0, y)), 0x0000FF))
                << x << "," << y;
}

// The button asks for a file name and writes the whole map at 50 pixels to a cell, including what
// lies outside the view. The check reads the file's first bytes and decodes no picture.
TEST_F(MapEditorTest, ExportPictureWritesTheMapAsThePngFileNamed) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(49, 49).GroundTile = 3;
    ThenOpen(map);
    ThenPressButton(map, "Export Picture...");
    ThenAnswer("Name of the PNG file to write:", "Ok", "first.png");
    Play();
    // The name has no folder, so the file is looked for in the working directory. ASSERT stops
    // here, because there would be nothing to read.
    ASSERT_TRUE(std::filesystem::exists("first.png"));
    const std::vector<unsigned char> file = test::ReadFile("first.png");
    // The checks below index up to byte 19, so a shorter file must end the test first.
    ASSERT_GT(file.size(), 24u);
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "PNG");
    // The width (2500) in the header chunk.
    EXPECT_EQ(file[18], 0x09);
    EXPECT_EQ(file[19], 0xC4);
}

}  // namespace
}  // namespace tarn
