// The map editor's own steps beside the database's history: each key and
// menu takes back only its own steps, and the changed mark follows both.
#include <gtest/gtest.h>

#include "database/records/map_resource.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/form.h"
#include "map_editor_fixture.h"

namespace tarn {
namespace {

using MapHistoryTest = test::MapEditorTest;

// Mixes steps of two separate histories, the map editor's own and the database's, and follows the
// changed mark, the star after the database label, through both. Ctrl+Z and Ctrl+Y in the map's
// form reach just the cell painted there, while the Edit menu reaches just the new resource. The
// star goes once the steps of both are taken back, and comes with either.
TEST_F(MapHistoryTest, MapStepsAndDatabaseStepsMixAndTheMarkFollowsBoth) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    Database().MarkSaved();
    ThenOpen(map);
    ThenPressPalette(map, 0, 2);
    ThenPressCell(map, 0, 2, 3);
    Then("a map step marks the database", [&] {
        EXPECT_EQ(map.Cell(2, 3).GroundTile, 3);
        // The painted cell is not recorded in the database's history, so its Undo has nothing to
        // offer although the database counts as changed.
        EXPECT_FALSE(editor->Commands().History().CanUndo());
        return editor->DatabaseLabel() == "<New Database> *";
    });
    ThenCtrlKey(map, 'Z');
    Then("undone in the map: nothing left to save", [&] {
        EXPECT_EQ(map.Cell(2, 3).GroundTile, 0);
        return editor->DatabaseLabel() == "<New Database>";
    });
    ThenCtrlKey(map, 'Y');
    ThenChoose({"Resource", "New Resource", "Wav"});
    ThenAnswer("Enter a name for the new wav resource:", "Ok", "boom");
    Then("close the wav's editor", [&] {
        return designer.Press(designer.FormTitled("Editing Wav Resource \"BOOM\""), "Cancel");
    });
    ThenCtrlKey(map, 'Z');
    Then("the map's key took back the map's step only", [&] {
        EXPECT_EQ(map.Cell(2, 3).GroundTile, 0);
        EXPECT_NE(Database().Find("BOOM"), nullptr);
        // Still changed: the map's step is gone, but the new wav is not.
        return editor->DatabaseLabel() == "<New Database> *";
    });
    ThenChoose({"Edit", "Undo New Wav BOOM"});
    Then("the menu took back the new resource only", [&] {
        EXPECT_EQ(Database().Find("BOOM"), nullptr);
        EXPECT_NE(EditorOf(map), nullptr);
        return editor->DatabaseLabel() == "<New Database>";
    });
    ThenCtrlKey(map, 'Y');
    Then("the map's redo is still there", [&] {
        EXPECT_EQ(map.Cell(2, 3).GroundTile, 3);
        return editor->DatabaseLabel() == "<New Database> *";
    });
    Play();
}

}  // namespace
}  // namespace tarn
