// Sectors from the map editor: adding, deleting from the palette with the
// cells and the brush renumbered, the rules that keep one sector, and sector
// numbers that do not exist.
#include <gtest/gtest.h>

#include "database/records/map_resource.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "map_editor_fixture.h"

namespace tarn {
namespace {

using test::MapEditorTest;

// The Then calls queue steps and Play() runs them in order. A check on a state in between
// therefore needs its own step, while the lines after Play() see the final state.
TEST_F(MapEditorTest, AddSectorAsksFirst) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressButton(map, "Add Sector");
    ThenAnswer("Add new sector?", "No");
    Then("no sector added", [&] {
        EXPECT_EQ(map.SectorCount(), 1);
        return true;
    });
    ThenPressButton(map, "Add Sector");
    ThenAnswer("Add new sector?", "Yes");
    ThenCtrlKey(map, 'Z');
    Then("undone", [&] {
        EXPECT_EQ(map.SectorCount(), 1);
        return true;
    });
    // With the last argument true, Ctrl+Z redoes: the count was 1 after the undo and is 2 again
    // after this.
    ThenCtrlKey(map, 'Z', true);
    Play();
    ASSERT_EQ(map.SectorCount(), 2);
    EXPECT_EQ(map.Sectors[1]->Name, "New Sector");
    EXPECT_EQ(map.Sectors[1]->LightPercent, 100);
}

// Cells (0, 0) to (3, 0) name sectors 0 to 3. Deleting sector 2 sends its own cell to sector 0 and
// lowers the number above it by one, so cell (3, 0) and the brush go from 3 to 2.
TEST_F(MapEditorTest, DeletingSectorTwoOfFourRenumbersCellsAndBrush) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    for (int i = 0; i < 3; ++i) map.AddSector();
    map.Sectors[2]->Name = "Cellar";
    for (int s = 0; s < 4; ++s) map.Cell(s, 0).Sector = static_cast<std::uint8_t>(s);
    const std::string original = test::CellsText(map);
    // The address is kept because the index changes: after the deletion the same object must sit
    // at index 2, moved down and not copied.
    MapSector* third = map.Sectors[3].get();
    ThenOpen(map);
    Then("nothing unsaved yet", [this] {
        // Clears the unsaved mark left by the setup, so that HasUnsavedChanges() at the end can be
        // true only through the edits made here.
        Database().MarkSaved();
        return true;
    });
    ThenChooseMode(map, "Sectors");
    // Button 0 on a palette square takes that sector as the brush; button 1 on a square asks to
    // delete it.
    ThenPressPalette(map, 0, 3);
    ThenPressPalette(map, 1, 2);
    ThenAnswer("Are you sure you want to delete sector #2, \"Cellar\"", "No");
    Then("kept", [&] {
        EXPECT_EQ(map.SectorCount(), 4);
        return true;
    });
    ThenPressPalette(map, 1, 2);
    ThenAnswer("Are you sure you want to delete sector #2, \"Cellar\"", "Yes");
    Then("deleted and renumbered", [&] {
        EXPECT_EQ(map.SectorCount(), 3);
        EXPECT_EQ(map.Cell(2, 0).Sector, 0);
        EXPECT_EQ(map.Cell(3, 0).Sector, 2);
        EXPECT_EQ(map.Sectors[2].get(), third);
        EXPECT_EQ(EditorOf(map)->Brush().Value, 2);
        return true;
    });
    ThenCtrlKey(map, 'Z');
    Then("the same sector is back, cells and brush as before", [&] {
        EXPECT_EQ(map.SectorCount(), 4);
        EXPECT_EQ(map.Sectors[2]->Name, "Cellar");
        EXPECT_EQ(test::CellsText(map), original);
        EXPECT_EQ(EditorOf(map)->Brush().Value, 3);
        return true;
    });
    ThenCtrlKey(map, 'Y');
    Play();
    EXPECT_EQ(map.SectorCount(), 3);
    EXPECT_EQ(map.Cell(3, 0).Sector, 2);
    EXPECT_TRUE(Database().HasUnsavedChanges());
}

// The deletion moves the sector brush from 2 to 1, and its undo would move it back. By then the
// brush holds a tile, whose number must not be mistaken for a sector's.
TEST_F(MapEditorTest, UndoingASectorDeletionLeavesATileBrushAlone) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    for (int i = 0; i < 2; ++i) map.AddSector();
    ThenOpen(map);
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 0, 2);
    ThenPressPalette(map, 1, 1);
    ThenAnswer("Are you sure you want to delete sector #1, \"New Sector\"", "Yes");
    ThenChooseMode(map, "Ground Tiles");
    // Ground tile squares count from 0 and tiles from 1, so square 6 gives brush value 7.
    ThenPressPalette(map, 0, 6);
    ThenCtrlKey(map, 'Z');
    Then("the tile brush stays through the undo", [&] {
        EXPECT_EQ(map.SectorCount(), 3);
        EXPECT_EQ(EditorOf(map)->Brush().Value, 7);
        return true;
    });
    ThenCtrlKey(map, 'Y');
    Play();
    EXPECT_EQ(map.SectorCount(), 2);
    EXPECT_EQ(EditorOf(map)->Brush().Value, 7);
}

// Two separate rules are tested: with one sector left the editor shows a message and asks nothing,
// and with two it asks about sector 0 but keeps it even after a Yes.
TEST_F(MapEditorTest, AMapKeepsAtLeastOneSector) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 1, 0);
    ThenAnswer("A map must have atleast one sector!", "OK");
    ThenPressButton(map, "Add Sector");
    ThenAnswer("Add new sector?", "Yes");
    // Sector 0 is asked about but never removed.
    ThenPressPalette(map, 1, 0);
    ThenAnswer("Are you sure you want to delete sector #0, \"New Sector\"", "Yes");
    Play();
    EXPECT_EQ(map.SectorCount(), 2);
    // The one step is the added sector; neither refused deletion may leave a step that undoes
    // nothing.
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 1u);
}

TEST_F(MapEditorTest, ASectorBrushThatNamesNoSectorPaintsNothing) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    // The map has just sector 0, so a brush of 7 has no sector to paint, and this cell must still
    // read 0 at the end.
    map.Cell(1, 1).Sector = 0;
    map.Cell(2, 2).Sector = 9;  // a damaged file's cell
    ThenOpen(map);
    ThenPressPalette(map, 0, 6);  // tile 7 carries over into Sectors
    ThenChooseMode(map, "Sectors");
    ThenPressCell(map, 0, 1, 1);
    // Shift-clicking a cell of a missing sector opens nothing.
    ThenPressCell(map, 0, 2, 2, 25, 25, true);
    Play();
    EXPECT_EQ(EditorOf(map)->Brush().Value, 7);
    EXPECT_EQ(map.Cell(1, 1).Sector, 0);
    EXPECT_EQ(designer.FormTitled("Editing Sector"), nullptr);
    // A press that paints nothing must not leave an empty step in the history either.
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 0u);
}

TEST_F(MapEditorTest, ShiftOpensOneSectorFormAtATime) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.AddSector();
    map.Sectors[1]->Name = "Yard";
    map.Cell(0, 0).Sector = 1;
    ThenOpen(map);
    ThenChooseMode(map, "Sectors");
    // The numbers 25, 25 are the point inside the cell, and the final true holds Shift, which
    // opens the form of the cell's sector instead of painting.
    ThenPressCell(map, 0, 0, 0, 25, 25, true);
    Then("the sector form shows sector 1", [&] {
        Form* form = designer.FormTitled("Editing Sector");
        // Without this test a form that is not open yet would be dereferenced as null in the next
        // line.
        if (form == nullptr) return false;
        EXPECT_EQ(FieldAfterLabel(form, "Name:")->Text, "Yard");
        return true;
    });
    // A second request, for sector 0 from the palette, is ignored.
    ThenPressPalette(map, 0, 0, true);
    Play();
    Form* form = designer.FormTitled("Editing Sector");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FieldAfterLabel(form, "Name:")->Text, "Yard");
    // Shift kept the brush.
    EXPECT_EQ(EditorOf(map)->Brush().Value, 0);
}

}  // namespace
}  // namespace tarn
