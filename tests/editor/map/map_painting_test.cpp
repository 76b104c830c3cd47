// Painting a map as a designer does: the editor's opening rule, each layer
// set with the left button and cleared with the right, strokes, walls by
// their handles, Fill, scrolling, and undo of all of it.
#include <gtest/gtest.h>

#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/screen.h"
#include "gui/controls/scroll_bar.h"
#include "map_editor_fixture.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using test::MapEditorTest;
using Bytes = std::vector<std::uint8_t>;

// Presses and drags on the map editor's palette, view and buttons and compares the map's cells
// with what each mode should have stored. A palette press on square k sets the brush, to tile k +
// 1 in the tile modes; the left button puts the brush into a cell and the right one clears that
// layer. Steps are queued by the Then calls and run by Play, so loop variables they need are
// copied into them. The options record is changed straight in the database to take the tile image
// away and give it back.
OptionsResource& Options(GameDatabase& database) {
    return dynamic_cast<OptionsResource&>(*database.Find("GAME_OPTIONS"));
}

TEST_F(MapEditorTest, OpensOnlyWithATileImageFromTheOptions) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    Options(Database()).TileImage = "";
    // Opening waits on the message answered by the next step, so it has to run outside a step of
    // its own.
    ThenLater("open the map", [&] { editor->Context().OpenResourceEditor(map); });
    ThenAnswer(
        "The resource \"FIRST\" cannot be editted until a valid tile image is selected in "
        "the options resource!",
        "OK");
    Then("no editor opened; the tile image is set", [&] {
        EXPECT_EQ(EditorOf(map), nullptr);
        EXPECT_EQ(editor->Editors().Count(), 0u);
        // The image is named "TILES": names are matched without regard to case.
        Options(Database()).TileImage = "tiles";
        return true;
    });
    ThenOpen(map);
    Play();

    MapEditor* open = EditorOf(map);
    ASSERT_NE(open, nullptr);
    Form* form = open->EditorForm();
    EXPECT_EQ(designer.FormTitled("Editing Map Resource \"FIRST\""), form);
    EXPECT_EQ(form->Width, 650);
    // Taller than the view and mode rows need, for the tool row and the status
    // line, and wholly below the menu bar, whose titles stay within reach.
    EXPECT_EQ(form->Height, 578);
    Control* bar = nullptr;
    for (const auto& child : GetScreen()->Children()) {
        if (child->TypeId() == kTypeMenuBar) bar = child.get();
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(form->Y, bar->Y + bar->Height);
    EXPECT_LE(form->Y + form->Height, GetScreen()->Height);
    EXPECT_EQ(open->View().View()->Width, 450);
    // The map has 50 columns and the 450 pixels show 9 of them at 50 pixels each, so the last
    // scroll position is 50 - 9 = 41.
    EXPECT_EQ(open->View().Horizontal()->Max, 41);
    EXPECT_EQ(open->View().Vertical()->PageStep, 9);
    EXPECT_EQ(open->Palette()->Width, 150);
    // 250 pixels are 5 rows of 3 squares of 50, the 15 squares a press can name.
    EXPECT_EQ(open->Palette()->Height, 250);
    // Six tile rows in the image: one row to scroll.
    EXPECT_EQ(open->PaletteBar()->Max, 1);
    const char* modes[] = {"Ground Tiles", "Bg Tiles", "Fg Tiles", "Ceiling Tiles",
                           "Attributes",   "Sectors",  "Walls"};
    for (const char* mode : modes) EXPECT_NE(ModeButton(form, mode), nullptr) << mode;
    EXPECT_TRUE(ModeButton(form, "Ground Tiles")->Checked);
    const std::vector<CheckBox*> boxes = ViewBoxes(form);
    ASSERT_EQ(boxes.size(), 7u);
    // The first four boxes are the tile layers; attributes, sectors and walls start hidden.
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->Checked, i < 4) << i;
    std::vector<std::string> buttons;
    for (const auto& child : form->Children())
        if (child->TypeId() == kTypeButton)
            buttons.push_back(static_cast<Button*>(child.get())->Text);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Add Sector", "Brush", "Rectangle fill",
                                                 "Bucket fill", "Pick", "Select", "Close", "Fill",
                                                 "Properties", "Export Picture..."}));
}

TEST_F(MapEditorTest, PaintsEachTileLayerWithTheLeftButtonAndClearsWithTheRight) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    Then("nothing unsaved yet", [this] {
        Database().MarkSaved();
        return true;
    });
    struct Layer {
        const char* Mode;
        // A pointer to the cell's field lets one loop check four layers, each by its own member.
        std::uint16_t MapCell::*Field;
    };
    const Layer layers[] = {{"Ground Tiles", &MapCell::GroundTile},
                            {"Bg Tiles", &MapCell::BgTile},
                            {"Fg Tiles", &MapCell::FgTile},
                            {"Ceiling Tiles", &MapCell::CeilingTile}};
    int square = 0;
    for (const Layer& layer : layers) {
        ThenChooseMode(map, layer.Mode);
        ThenPressPalette(map, 0, square);
        ThenPressCell(map, 0, 2, 3);
        ThenPressCell(map, 0, 4, 3);
        ThenPressCell(map, 1, 4, 3);
        const std::uint16_t tile = static_cast<std::uint16_t>(square + 1);
        // layer and tile are copied, since the loop has moved on by the time Play runs this step.
        Then(std::string("the layer holds the tile: ") + layer.Mode, [&map, layer, tile] {
            EXPECT_EQ(map.Cell(2, 3).*layer.Field, tile);
            EXPECT_EQ(map.Cell(4, 3).*layer.Field, 0);
            return true;
        });
        ++square;
    }
    Play();
    // The four layers went into the same cell with tiles 1 to 4, so the ground still being 1 shows
    // that later layers did not write over it.
    EXPECT_EQ(map.Cell(2, 3).GroundTile, 1);
    EXPECT_EQ(map.Cell(2, 3).CeilingTile, 4);
    EXPECT_TRUE(Database().HasUnsavedChanges());
}

TEST_F(MapEditorTest, PaintsAttributesSectorsAndWallsByMode) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    // Sector 0 is what clearing gives, so a second sector is needed to tell a painted cell from an
    // empty one.
    map.AddSector();
    ThenOpen(map);
    // A door carries no data: the palette press sets the brush at once.
    ThenChooseMode(map, "Attributes");
    ThenPressPalette(map, 0, 1);
    ThenPressCell(map, 0, 1, 1);
    Then("a door", [&] {
        EXPECT_EQ(map.Cell(1, 1).Attribute, 2);
        // Palette squares count from 0 and attribute kinds from 1: square 1 is kind 2. For sectors
        // the square is the sector's own number.
        EXPECT_EQ(EditorOf(map)->Brush().Value, 2);
        return true;
    });
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 0, 1);
    ThenPressCell(map, 0, 1, 1);
    ThenPressCell(map, 0, 2, 1);
    ThenPressCell(map, 1, 2, 1);
    ThenChooseMode(map, "Walls");
    ThenPressCell(map, 0, 1, 1, 25, 10);
    ThenPressCell(map, 0, 1, 1, 40, 25);
    ThenPressCell(map, 1, 1, 1, 25, 10);
    Play();
    EXPECT_EQ(map.Cell(1, 1).Sector, 1);
    EXPECT_EQ(map.Cell(2, 1).Sector, 0);
    // The presses set the upper and the right wall and then clear the upper one, so walls are kept
    // as bits that come and go apart from each other.
    EXPECT_EQ(map.Cell(1, 1).Walls, kWallRight);
    // Choosing a mode shows its layer.
    const std::vector<CheckBox*> boxes = ViewBoxes(EditorOf(map)->EditorForm());
    EXPECT_TRUE(boxes[4]->Checked && boxes[5]->Checked && boxes[6]->Checked);
}

TEST_F(MapEditorTest, ClearingAnAttributeKeepsItsData) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(3, 3).Attribute = 6;
    map.SetAttributeData(3, 3, {1, 2, 3});
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    ThenPressCell(map, 1, 3, 3);
    Play();
    EXPECT_EQ(map.Cell(3, 3).Attribute, 0);
    // The right button resets the kind alone; the three bytes stay behind in a cell that no longer
    // has an attribute.
    EXPECT_EQ(map.AttributeData(3, 3), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Painting a light over a cell with other data and over an empty one, then
// Undo and Redo: each cell's data comes and goes with it, and the cell next
// to it in the map's stored order keeps its own.
TEST_F(MapEditorTest, UndoAndRedoOfAttributePaintingBringEachCellsDataBack) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(4, 4).Attribute = 6;
    map.SetAttributeData(4, 4, {1, 2, 3});
    map.Cell(5, 4).Attribute = 6;
    map.SetAttributeData(5, 4, {7, 7, 7});
    const Bytes light = {9, 0, 0};
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    ThenPressPalette(map, 0, 5);
    ThenFillForm("Editing Light Attribute", {{"Intensity:", "9"}}, "Ok");
    ThenPressCell(map, 0, 4, 4);
    ThenPressCell(map, 0, 4, 5);
    Then("both painted", [&] {
        EXPECT_EQ(map.AttributeData(4, 4), light);
        EXPECT_EQ(map.AttributeData(4, 5), light);
        return true;
    });
    // Each press on a cell is its own undo step, taken back last first: the empty cell 4, 5, then
    // 4, 4.
    ThenCtrlKey(map, 'Z');
    ThenCtrlKey(map, 'Z');
    Then("both undone", [&] {
        EXPECT_EQ(map.AttributeData(4, 4), (Bytes{1, 2, 3}));
        // The cell had no data before, so undo has to remove the light's bytes and not just reset
        // the kind.
        EXPECT_TRUE(map.AttributeData(4, 5).empty());
        EXPECT_EQ(map.Cell(4, 5).Attribute, 0);
        return true;
    });
    // Ctrl+Shift+Z redoes, as Ctrl+Y does.
    ThenCtrlKey(map, 'Z', true);
    ThenCtrlKey(map, 'Z', true);
    Play();
    EXPECT_EQ(map.AttributeData(4, 4), light);
    EXPECT_EQ(map.AttributeData(4, 5), light);
    EXPECT_EQ(map.Cell(4, 5).Attribute, 6);
    // The neighbour was never pressed; data shifted by one cell would show here.
    EXPECT_EQ(map.AttributeData(5, 4), (Bytes{7, 7, 7}));
}

TEST_F(MapEditorTest, WallHandlesDecideWhichWallAPressSets) {
    struct Case {
        int X, Y;
        std::uint8_t Walls;
    };
    // X and Y are pixels inside a 50-pixel cell. The upper handle takes 20, 5 and 29, 15 but
    // neither 25, 16 nor 19, 10, so its edges at x 20 and y 15 are tested from both sides; 0, 0
    // lies on no handle.
    const Case cases[] = {
        {25, 10, kWallUp},    {25, 16, 0},         {10, 25, kWallLeft},  {20, 5, kWallUp},
        {29, 15, kWallUp},    {25, 40, kWallDown}, {40, 25, kWallRight}, {0, 0, 0},
        {44, 30, kWallRight}, {19, 10, 0},
    };
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenChooseMode(map, "Walls");
    int column = 0;
    for (const Case& c : cases) ThenPressCell(map, 0, column++, 0, c.X, c.Y);
    // The right button clears what the left one set.
    ThenPressCell(map, 1, 0, 0, 25, 10);
    Play();
    column = 0;
    for (const Case& c : cases) {
        // Column 0 was set by the first case and cleared by the right button; the others keep what
        // their press set.
        const std::uint8_t expected = column == 0 ? 0 : c.Walls;
        EXPECT_EQ(map.Cell(column, 0).Walls, expected) << c.X << "," << c.Y;
        ++column;
    }
}

TEST_F(MapEditorTest, AFastDragPaintsEveryCellOnItsLineAsOneUndoStep) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 2);
    // Three moves: a diagonal across the view and a row back along the bottom.
    ThenDrag(map, 0, {{25, 25}, {425, 425}, {25, 425}});
    Then("one step", [&] {
        EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 1u);
        return true;
    });
    ThenCtrlKey(map, 'Z');
    Then("undone", [&] {
        EXPECT_EQ(test::CellsText(map), "");
        return true;
    });
    ThenCtrlKey(map, 'Y');
    Play();
    // The drag's points are the middles of cells 0, 0 and 8, 8 and of column 0, row 8. No move is
    // reported for the cells between them, so the stroke has to fill in the line itself.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(map.Cell(k, k).GroundTile, 3) << k;
        EXPECT_EQ(map.Cell(k, 8).GroundTile, 3) << k;
    }
    // The cell beside the diagonal stays bare: the line passes through corners without widening.
    EXPECT_EQ(map.Cell(1, 0).GroundTile, 0);
}

TEST_F(MapEditorTest, AWallStrokeSetsTheHandlesItCrosses) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenChooseMode(map, "Walls");
    // Along row 0 at the up handles' height, in one move.
    ThenDrag(map, 0, {{2, 10}, {448, 10}});
    Play();
    // Both ends of the drag miss the upper handles, which lie around x 20 to 29 of a cell: 2 is
    // left of the first and 448 is x 48 of cell 8. The walls come from the path between the ends.
    for (int column = 0; column < 9; ++column) EXPECT_EQ(map.Cell(column, 0).Walls, kWallUp);
}

TEST_F(MapEditorTest, FillAppliesTheModeToEveryCell) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 4);
    ThenPressButton(map, "Fill");
    ThenAnswer("Do you really want to fill the entire map with the selected data?", "No");
    Then("nothing filled", [&] {
        EXPECT_EQ(map.Cell(0, 0).GroundTile, 0);
        return true;
    });
    ThenPressButton(map, "Fill");
    ThenAnswer("Do you really want to fill the entire map with the selected data?", "Yes");
    ThenChooseMode(map, "Walls");
    ThenPressButton(map, "Fill");
    ThenAnswer("Do you really want to fill the entire map with the selected data?", "Yes");
    // Attributes: a light chosen through the attribute editor.
    ThenChooseMode(map, "Attributes");
    ThenPressPalette(map, 0, 5);
    ThenFillForm("Editing Light Attribute", {{"Intensity:", "9"}}, "Ok");
    ThenPressButton(map, "Fill");
    ThenAnswer("Do you really want to fill the entire map with the selected data?", "Yes");
    Play();
    for (int column = 0; column < MapResource::kColumns; ++column) {
        for (int row = 0; row < MapResource::kRows; ++row) {
            const MapCell& cell = map.Cell(column, row);
            EXPECT_EQ(cell.GroundTile, 5);
            // A fill in Walls mode sets no wall here, and each fill touches its own layer alone:
            // the ground from the first is still there after the other two.
            EXPECT_EQ(cell.Walls, 0);
            EXPECT_EQ(cell.Attribute, 6);
            EXPECT_EQ(map.AttributeData(column, row), (std::vector<std::uint8_t>{9, 0, 0}));
        }
    }
    // Each cell holds its own copy.
    EXPECT_NE(map.AttributeData(0, 0).data(), map.AttributeData(0, 1).data());
    // Cells sharing the brush's memory would change along with the brush or with each other.
    EXPECT_NE(map.AttributeData(0, 0).data(), EditorOf(map)->Brush().Data.data());
}

TEST_F(MapEditorTest, ScrollsToTheLastCellWithTheBarsAndTheWheel) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 6);
    // Five presses on each track below and right of the thumb: 45 cells, 41 at most.
    for (int i = 0; i < 5; ++i) {
        Then("page right and down", [&] {
            MapView& view = EditorOf(map)->View();
            ScrollBar* bars[] = {view.Horizontal(), view.Vertical()};
            for (ScrollBar* bar : bars) {
                // The two offsets swap with the direction: 20 pixels in from the end along the
                // bar, 8 across it.
                const int x = bar->AbsoluteX() + bar->Width - (bar->IsVertical() ? 8 : 20);
                const int y = bar->AbsoluteY() + bar->Height - (bar->IsVertical() ? 20 : 8);
                window.MoveMouse(x, y);
                window.PressButton(0, x, y);
                window.ReleaseButton(0, x, y);
            }
            return true;
        });
    }
    Then("scrolled to 41, 41", [&] {
        EXPECT_EQ(EditorOf(map)->View().ScrollX(), 41);
        EXPECT_EQ(EditorOf(map)->View().ScrollY(), 41);
        return true;
    });
    Then("press the bottom-right pixel", [&] {
        Panel* view = EditorOf(map)->View().View();
        // Pixel 449 is the last of 450: 449 / 50 = 8, and with scroll 41 that is column and row
        // 49, the last cell.
        const int x = view->AbsoluteX() + 449, y = view->AbsoluteY() + 449;
        window.MoveMouse(x, y);
        window.PressButton(0, x, y);
        window.ReleaseButton(0, x, y);
        return true;
    });
    // The wheel: towards the designer scrolls down, with Shift sideways.
    Then("wheel back to the top left", [&] {
        Panel* view = EditorOf(map)->View().View();
        const int x = view->AbsoluteX() + 200, y = view->AbsoluteY() + 200;
        // 50 notches are more than the 41 rows to go, so the view has to stop at row 0.
        window.TurnWheel(50, x, y);
        window.PressKey(platform::kKeyShift);
        window.TurnWheel(3, x, y);
        window.ReleaseKey(platform::kKeyShift);
        return true;
    });
    Then("scrolled by the wheel", [&] {
        // Three notches with Shift move three columns left: 41 - 3 = 38.
        EXPECT_EQ(EditorOf(map)->View().ScrollX(), 38);
        EXPECT_EQ(EditorOf(map)->View().ScrollY(), 0);
        return true;
    });
    Then("wheel down two notches, then press the top-right pixel", [&] {
        Panel* view = EditorOf(map)->View().View();
        // Negative notches scroll down, one row each: row 0 becomes row 2.
        window.TurnWheel(-2, view->AbsoluteX() + 10, view->AbsoluteY() + 10);
        const int x = view->AbsoluteX() + 449, y = view->AbsoluteY();
        window.MoveMouse(x, y);
        window.PressButton(0, x, y);
        window.ReleaseButton(0, x, y);
        return true;
    });
    Play();
    EXPECT_EQ(map.Cell(49, 49).GroundTile, 7);
    // Pixel (449, 0) is column hscroll + 8, row vscroll.
    EXPECT_EQ(map.Cell(46, 2).GroundTile, 7);
}

TEST_F(MapEditorTest, SeveralMapEditorsAreOpenAtOnce) {
    StartWithTiles();
    MapResource& first = AddMap("FIRST");
    MapResource& second = AddMap("SECOND");
    ThenOpen(first);
    ThenOpen(second);
    ThenPressPalette(second, 0, 1);
    ThenPressCell(second, 0, 0, 0);
    Then("bring the first forward and paint", [&] {
        // Opening a map that already has an editor brings that one forward, so the count stays at
        // 2.
        editor->Context().OpenResourceEditor(first);
        return true;
    });
    ThenPressCell(first, 0, 0, 0);
    Play();
    EXPECT_EQ(editor->Editors().Count(), 2u);
    EXPECT_EQ(second.Cell(0, 0).GroundTile, 2);
    // Each editor has its own brush: no tile was chosen in the first one, so its press stores 0
    // while the second paints tile 2.
    EXPECT_EQ(first.Cell(0, 0).GroundTile, 0);
    EXPECT_NE(EditorOf(first), EditorOf(second));
}

// Whatever window passes over the map editor, Ctrl+Z afterwards undoes the
// stroke without a click to bring the editor back first.
TEST_F(MapEditorTest, UndoReachesTheMapAfterAnyWindowClosesOverIt) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 2);
    int column = 0;
    for (const test::PassingWindow kind : test::kPassingWindows) {
        // Each kind of window gets a column of its own. The redo at the end of a round leaves the
        // stroke in place, so the next undo must pick the newest one.
        ThenPressCell(map, 0, column, 0);
        ThenOpenAndClose(kind);
        ThenChord('Z');
        Then("undone", [&map, column, kind] {
            EXPECT_EQ(map.Cell(column, 0).GroundTile, 0) << test::NameOf(kind);
            return true;
        });
        ThenChord('Y');
        Then("redone", [&map, column, kind] {
            EXPECT_EQ(map.Cell(column, 0).GroundTile, 3) << test::NameOf(kind);
            return true;
        });
        ++column;
    }
    Play();
}

// A press on the editor's caption or on its background only brings the
// focus back: nothing is painted or changed.
TEST_F(MapEditorTest, APressOnTheCaptionOrBackgroundOnlyGivesTheEditorTheFocus) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 2);
    ThenPressCell(map, 0, 0, 0);
    for (const bool caption : {true, false}) {
        Then("the focus elsewhere", [this] {
            designer.ClickAt(790, 590);  // the Screen beside every form
            // The step counts as done once the focus has really moved to the screen; otherwise the
            // press on the form would prove nothing.
            return GetFocus() != nullptr && GetFocus()->TypeId() == kTypeScreen;
        });
        Then("press on the form", [this, &map, caption] {
            Form* form = EditorOf(map)->EditorForm();
            if (caption)
                designer.ClickOn(form->TitleLabel);
            else
                designer.ClickAt(form->AbsoluteX() + 600, form->AbsoluteY() + 512);
            return true;
        });
        Then("the editor has the focus and nothing changed", [this, &map, caption] {
            EXPECT_TRUE(EditorOf(map)->EditorForm()->HasFocus()) << caption;
            // Still the one stroke painted at the start; the Ctrl+Z at the end, sent after the
            // focus came back, must reach it.
            EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 1u) << caption;
            return true;
        });
    }
    ThenChord('Z');
    Play();
    EXPECT_EQ(test::CellsText(map), "");
}

TEST_F(MapEditorTest, EnterOnFillsQuestionLeavesTheMap) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 2);
    ThenPressButton(map, "Fill");
    Then("asked", [this] {
        // Enter must not be sent before the question is up, or it would miss the question it is
        // meant to answer.
        return designer.DialogueText() ==
               "Do you really want to fill the entire map with the selected data?";
    });
    ThenKey(platform::kKeyEnter);
    Then("answered", [this] { return designer.Dialogue() == nullptr; });
    Play();
    EXPECT_EQ(test::CellsText(map), "");
    // Enter stands for No here: a refused fill leaves no undo step, not even an empty one.
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 0u);
}

}  // namespace
}  // namespace tarn
