// The map properties, sector and attribute forms and the location picker, as
// a designer fills them in from the map editor.
#include <gtest/gtest.h>

#include "database/records/map_resource.h"
#include "editor/editors/map/attribute_editor.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "map_editor_fixture.h"

namespace tarn {
namespace {

using test::MapEditorTest;
using Bytes = std::vector<std::uint8_t>;

// Fills in the property, sector, attribute and location forms and checks what reaches the map, the
// brush and the undo history. The Then calls queue steps that Play runs in order, so checks on a
// state in between sit inside a step and checks on the end follow Play. An attribute goes from a
// palette press through its form into the brush, and from there a cell press puts kind and data
// into the map. Expected data is the fixed bytes, the name's characters and a closing zero byte.
Bytes WithName(Bytes fixed, const std::string& name) {
    fixed.insert(fixed.end(), name.begin(), name.end());
    fixed.push_back(0);
    return fixed;
}

// One Ok stores the rows together, and one undo in the map editor, not in the form, takes them
// back together. Down Exit starts filled so that both storing a cleared row and bringing its old
// text back can be seen.
TEST_F(MapEditorTest, MapPropertiesStoreEveryRowAndUndoInTheMapEditor) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.DownExit = "SOUTH";
    ThenOpen(map);
    Then("nothing unsaved yet", [this] {
        // Runs after the editor is open, so the unsaved mark tested further down can only come
        // from the form and not from setting up the map.
        Database().MarkSaved();
        return true;
    });
    ThenPressButton(map, "Properties");
    ThenFillForm("Editing Map Properties",
                 {{"Up Exit:", "NORTH"},
                  {"Down Exit:", ""},
                  {"Look Script:", "ON_LOOK"},
                  {"User0:", "42"},
                  {"User5:", "99999999999"}},
                 "Ok");
    Then("stored", [&] {
        EXPECT_EQ(map.UpExit, "NORTH");
        EXPECT_EQ(map.DownExit, "");
        EXPECT_EQ(map.LookScript, "ON_LOOK");
        EXPECT_EQ(map.UserData[0], 42);
        // 99999999999 does not fit a signed 32-bit value, so the row is stored as the largest one,
        // 2147483647, and not wrapped or refused.
        EXPECT_EQ(map.UserData[5], 2147483647);
        EXPECT_TRUE(Database().HasUnsavedChanges());
        return true;
    });
    ThenCtrlKey(map, 'Z');
    Play();
    EXPECT_EQ(map.UpExit, "");
    EXPECT_EQ(map.DownExit, "SOUTH");
    EXPECT_EQ(map.UserData[0], 0);
}

TEST_F(MapEditorTest, TheSectorFormKeepsWhatItDoesNotShow) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Sectors[0]->LightPercent = 150;
    // Bit 0x80 is not the one the Indoors box stands for. Ok has to merge the box into the old
    // flags: 0x80 with 0x01 added gives the 0x81 expected below; storing just the box would give
    // 0x01.
    map.Sectors[0]->Flags = 0x80;
    ThenOpen(map);
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 0, 0, true);
    Then("tick Indoors", [&] {
        Form* form = designer.FormTitled("Editing Sector");
        if (form == nullptr) return false;
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeCheckBox &&
                static_cast<CheckBox*>(child.get())->Text == "Indoors")
                designer.ClickOn(child.get());
        }
        return true;
    });
    ThenFillForm("Editing Sector", {{"Name:", "Hall"}, {"Midi:", "THEME"}, {"User2:", "-7"}}, "Ok");
    Play();
    const MapSector& sector = *map.Sectors[0];
    EXPECT_EQ(sector.Name, "Hall");
    EXPECT_EQ(sector.Midi, "THEME");
    EXPECT_EQ(sector.UserData[2], -7);
    EXPECT_EQ(sector.LightPercent, 150);
    EXPECT_EQ(sector.Flags, 0x81);
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 1u);
}

TEST_F(MapEditorTest, FormsOfAMapCloseWhenTheMapIsDeleted) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.AddSector();
    ThenOpen(map);
    ThenPressButton(map, "Properties");
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 0, 1, true);
    Then("both forms are up; the map editor closes, they stay", [&] {
        if (designer.FormTitled("Editing Sector") == nullptr) return false;
        EXPECT_NE(designer.FormTitled("Editing Map Properties"), nullptr);
        return designer.Press(EditorOf(map)->EditorForm(), "Close");
    });
    Then("still up", [&] {
        EXPECT_NE(designer.FormTitled("Editing Sector"), nullptr);
        EXPECT_NE(designer.FormTitled("Editing Map Properties"), nullptr);
        return true;
    });
    // DeleteResource does not return until its question is answered. Called straight from a step
    // it would keep the next step, which gives the answer, from running.
    ThenLater("delete the map", [&] { editor->Commands().DeleteResource("FIRST"); });
    ThenAnswer("Are you sure you want to delete resource \"FIRST\"?", "Yes");
    Play();
    EXPECT_EQ(Database().Find("FIRST"), nullptr);
    // Both forms outlived the map's editor but still stand for the map itself, so they have to go
    // with it.
    EXPECT_EQ(designer.FormTitled("Editing Sector"), nullptr);
    EXPECT_EQ(designer.FormTitled("Editing Map Properties"), nullptr);
}

TEST_F(MapEditorTest, ASectorDeletedWhileItsFormIsOpenIsNotWrittenTo) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.AddSector();
    map.AddSector();
    ThenOpen(map);
    ThenChooseMode(map, "Sectors");
    ThenPressPalette(map, 0, 1, true);
    ThenPressPalette(map, 1, 1);
    ThenAnswer("Are you sure you want to delete sector #1, \"New Sector\"", "Yes");
    // The form still stands for the deleted sector. Writing by number would now hit whichever
    // sector took its place, so the name must reach neither that one nor the deleted one.
    ThenFillForm("Editing Sector", {{"Name:", "Ghost"}}, "Ok");
    ThenCtrlKey(map, 'Z');
    Play();
    // One sector at the start, two added, one deleted and brought back by the undo makes three.
    // Had Ok recorded a step of its own, Ctrl+Z would have taken back that one and left two.
    ASSERT_EQ(map.SectorCount(), 3);
    for (const auto& sector : map.Sectors) EXPECT_EQ(sector->Name, "New Sector");
}

TEST_F(MapEditorTest, AWarpTakesItsTargetFromTheLocationPicker) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    MapResource& target = AddMap("SECOND");
    target.Cell(3, 4).GroundTile = 2;
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    ThenPressPalette(map, 0, 0);
    ThenFillForm("Editing Warp Attribute", {{"Map:", "nowhere"}}, "");
    Then("press the location Select", [&] {
        Form* form = designer.FormTitled("Editing Warp Attribute");
        if (form == nullptr) return false;
        const EditField* x = FieldAfterLabel(form, "X:");
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeButton && child->Y == x->Y) designer.ClickOn(child.get());
        }
        return true;
    });
    ThenAnswer("\"nowhere\" is not a valid map resource!", "OK");
    ThenFillForm("Editing Warp Attribute", {{"Map:", "SECOND"}}, "");
    Then("press the location Select again", [&] {
        Form* form = designer.FormTitled("Editing Warp Attribute");
        const EditField* x = FieldAfterLabel(form, "X:");
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeButton && child->Y == x->Y) designer.ClickOn(child.get());
        }
        return true;
    });
    Then("pick cell 3, 4 on the map shown", [&] {
        Form* picker = designer.FormTitled("Select a Location");
        if (picker == nullptr) return false;
        EXPECT_EQ(designer.Dialogue(), picker);
        EXPECT_EQ(picker->Width, 476);
        Panel* view = editor->Context().Shared<AttributeEditor>().Locations().View().View();
        // Cells are 50 pixels wide and high and the view is not scrolled: 3 * 50 + 10 = 160 and 4
        // * 50 + 10 = 210 lie inside column 3, row 4.
        designer.ClickAt(view->AbsoluteX() + 3 * 50 + 10, view->AbsoluteY() + 4 * 50 + 10);
        return true;
    });
    Then("the fields show the cell", [&] {
        Form* form = designer.FormTitled("Editing Warp Attribute");
        if (form == nullptr || designer.FormTitled("Select a Location") != nullptr) return false;
        EXPECT_EQ(FieldAfterLabel(form, "X:")->Text, "3");
        EXPECT_EQ(FieldAfterLabel(form, "Y:")->Text, "4");
        return designer.Press(form, "Ok");
    });
    ThenPressCell(map, 0, 6, 6);
    // Shift-click edits the cell's data; the kind stays.
    ThenPressCell(map, 0, 6, 6, 25, 25, true);
    ThenFillForm("Editing Warp Attribute", {{"Y:", "7"}}, "Ok");
    Play();
    // The edit with Shift changed the cell alone: the brush still has row 4 while the cell has row
    // 7. Data is column, row, then the map's name.
    EXPECT_EQ(EditorOf(map)->Brush().Data, WithName({3, 4}, "SECOND"));
    EXPECT_EQ(map.Cell(6, 6).Attribute, 1);
    EXPECT_EQ(map.AttributeData(6, 6), WithName({3, 7}, "SECOND"));
    EXPECT_EQ(EditorOf(map)->History()->UndoCount(), 2u);
}

struct AttributeCase {
    int Square;  // palette square: kind - 1
    const char* Caption;
    std::vector<std::pair<std::string, std::string>> Fields;
    Bytes Expected;
};

TEST_F(MapEditorTest, AttributeFieldsAreClampedAsTheyAreStored) {
    // Each number outside its field's range is brought to the nearest end: column 75 becomes 49,
    // the last one, row -3 becomes 0, 70000 becomes 65535. Wider numbers are stored low byte
    // first, so 2147483647 is FF FF FF 7F and 12 is 12, 0.
    const std::vector<AttributeCase> cases = {
        {0,
         "Editing Warp Attribute",
         {{"Map:", "M"}, {"X:", "75"}, {"Y:", "-3"}},
         WithName({49, 0}, "M")},
        {2,
         "Editing Object Attribute",
         {{"Object:", "GEM"}, {"Value:", "4294967295"}, {"Spawn Time:", "12"}},
         WithName({0xFF, 0xFF, 0xFF, 0x7F, 12, 0}, "GEM")},
        {3,
         "Editing NPC Attribute",
         {{"NPC:", "RAT"}, {"Spawn Time:", "70000"}},
         WithName({0xFF, 0xFF}, "RAT")},
        {5,
         "Editing Light Attribute",
         {{"Intensity:", "300"}, {"Falloff:", "10"}, {"Flicker:", "-1"}},
         {255, 10, 0}},
        {6,
         "Editing WAV Attribute",
         {{"Wav:", "DRIP"}, {"Play Interval:", "256"}},
         WithName({255}, "DRIP")},
        {7, "Editing Script Attribute", {{"Script:", "ON_STEP"}}, WithName({}, "ON_STEP")},
    };
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    int column = 0;
    for (const AttributeCase& c : cases) {
        ThenPressPalette(map, 0, c.Square);
        ThenFillForm(c.Caption, c.Fields, "Ok");
        // column counts up while the steps are queued, so each kind gets a cell of its own in row
        // 0; the loop after Play walks them in the same order.
        ThenPressCell(map, 0, column++, 0);
    }
    Play();
    column = 0;
    for (const AttributeCase& c : cases) {
        EXPECT_EQ(map.Cell(column, 0).Attribute, c.Square + 1) << c.Caption;
        EXPECT_EQ(map.AttributeData(column, 0), c.Expected) << c.Caption;
        ++column;
    }
}

TEST_F(MapEditorTest, AttributeDataStaysBelow256Bytes) {
    struct Case {
        int Square;
        const char* Caption;
        const char* Label;
        std::size_t NameLength;
        bool Accepted;
    };
    // A warp has 2 fixed bytes and the closing zero: 252 + 3 = 255 fits, 253 makes 256. An object
    // has 6 fixed bytes: 248 + 7 = 255 fits, 249 does not.
    const Case cases[] = {
        {0, "Editing Warp Attribute", "Map:", 252, true},
        {0, "Editing Warp Attribute", "Map:", 253, false},
        {2, "Editing Object Attribute", "Object:", 248, true},
        {2, "Editing Object Attribute", "Object:", 249, false},
    };
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    int column = 0;
    for (const Case& c : cases) {
        ThenPressPalette(map, 0, c.Square);
        ThenFillForm(c.Caption, {{c.Label, std::string(c.NameLength, 'N')}}, "Ok");
        if (!c.Accepted) {
            ThenAnswer(AttributeEditor::kTooLong, "OK");
            Then("the form stays; cancel it",
                 [this, c] { return designer.Press(designer.FormTitled(c.Caption), "Cancel"); });
        }
        ThenPressCell(map, 0, column++, 0);
    }
    Play();
    EXPECT_EQ(map.AttributeData(0, 0).size(), 255u);
    // Refused: the brush stays the accepted warp of the case before.
    EXPECT_EQ(map.AttributeData(1, 0).size(), 255u);
    EXPECT_EQ(map.AttributeData(2, 0).size(), 255u);
    EXPECT_EQ(map.Cell(2, 0).Attribute, 3);
    // Column 3 is the refused object: it is painted with the object accepted just before, so its
    // kind is 3 as well.
    EXPECT_EQ(map.Cell(3, 0).Attribute, 3);
}

TEST_F(MapEditorTest, AnAttributeKindPaintsOnlyWithDataAcceptedForIt) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    ThenOpen(map);
    ThenPressPalette(map, 0, 6);  // brush 7 from the tiles: a wav without data
    ThenChooseMode(map, "Attributes");
    // The attribute mode must not take over the number left from the tiles: without accepted data
    // this press paints nothing.
    ThenPressCell(map, 0, 0, 0);
    // A light accepted, then a wav cancelled: the light stays the brush.
    ThenPressPalette(map, 0, 5);
    ThenFillForm("Editing Light Attribute", {{"Falloff:", "4"}}, "Ok");
    ThenPressPalette(map, 0, 6);
    Then("cancel the wav",
         [&] { return designer.Press(designer.FormTitled("Editing WAV Attribute"), "Cancel"); });
    ThenPressCell(map, 0, 1, 0);
    Play();
    EXPECT_EQ(map.Cell(0, 0).Attribute, 0);
    EXPECT_EQ(map.Cell(1, 0).Attribute, 6);
    EXPECT_EQ(map.AttributeData(1, 0), (Bytes{0, 4, 0}));
}

}  // namespace
}  // namespace tarn
