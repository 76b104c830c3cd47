// What the map view shows of a painted cell, pixel by pixel, against the
// layout of tiles, markers and walls in a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "gui/controls/check_box.h"
#include "gui/controls/panel.h"
#include "map_editor_fixture.h"

namespace tarn {
namespace {

using test::MapEditorTest;

// Colours come back through a 16-bit frame: a few units off per channel.
::testing::AssertionResult Near(std::uint32_t shown, std::uint32_t expected) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>(shown >> shift & 0xFF);
        const int b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > 8)
            return ::testing::AssertionFailure()
                   << std::hex << "shown 0x" << shown << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MapEditorTest, APaintedCellShowsItsTilesMarkersAndWalls) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    MapCell& cell = map.Cell(1, 1);
    cell.GroundTile = 5;
    cell.BgTile = 2;  // keyed: its black corner shows the ground tile
    cell.Attribute = 1;
    cell.Sector = 0;
    cell.Walls = kWallRight;
    map.Cell(3, 1).GroundTile = 99;  // beyond the image: nothing drawn
    ThenOpen(map);
    // Showing attributes, sectors and walls, then painting the ground again.
    ThenChooseMode(map, "Attributes");
    ThenChooseMode(map, "Sectors");
    ThenChooseMode(map, "Walls");
    ThenChooseMode(map, "Ground Tiles");
    Play();

    Panel* view = EditorOf(map)->View().View();
    auto at = [&](int column, int row, int x, int y) {
        return window.PresentedRgb(view->AbsoluteX() + column * 50 + x,
                                   view->AbsoluteY() + row * 50 + y);
    };
    struct Probe {
        int X, Y;
        std::uint32_t Rgb;
        const char* What;
    };
    const Probe probes[] = {
        {2, 2, test::TileColour(5), "ground tile under the key square"},
        {2, 47, test::TileColour(2), "background tile"},
        {7, 7, 0x00007F, "warp marker (5, 5) 40 by 40"},
        {44, 6, 0x00007F, "warp marker's right edge"},
        {12, 12, 0x5C5C5C, "sector marker (10, 10) 30 by 30"},
        {46, 25, 0x7F0000, "right wall bar (45, 0) 5 by 50"},
        {36, 22, 0x7F0000, "right wall handle (35, 20) 10 by 10"},
        {47, 48, 0x7F0000, "right wall bar's foot"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(at(1, 1, p.X, p.Y), p.Rgb)) << p.What;
    // Outside the markers the attribute leaves the tile; an empty cell is black.
    EXPECT_TRUE(Near(at(1, 1, 3, 30), test::TileColour(2)));
    EXPECT_TRUE(Near(at(2, 1, 25, 3), 0));
    EXPECT_TRUE(Near(at(3, 1, 3, 3), 0)) << "a tile beyond the image";
    // Sector 0 is marked in every cell while sectors are shown.
    EXPECT_TRUE(Near(at(2, 1, 12, 12), 0x5C5C5C));
}

TEST_F(MapEditorTest, WallsModeShadesTheClearWallsAndTheirHandles) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(0, 0).GroundTile = 4;
    ThenOpen(map);
    ThenChooseMode(map, "Walls");
    Play();
    Panel* view = EditorOf(map)->View().View();
    auto at = [&](int x, int y) {
        return window.PresentedRgb(view->AbsoluteX() + x, view->AbsoluteY() + y);
    };
    const std::uint32_t tile = test::TileColour(4);
    auto channel = [](std::uint32_t rgb, int shift) {
        return static_cast<int>(rgb >> shift & 0xFF);
    };
    // The handle square at level 50 darkens, the line at 192 lightens.
    EXPECT_LT(channel(at(24, 8), 16), channel(tile, 16));
    EXPECT_GT(channel(at(25, 0), 8) + channel(at(25, 0), 16), channel(tile, 8) + channel(tile, 16));
    EXPECT_TRUE(Near(at(25, 30), tile));
}

TEST_F(MapEditorTest, TheViewDrawsNoTilesOnceTheTileImageIsGone) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(0, 0).GroundTile = 4;
    ThenOpen(map);
    Then("the tile shows", [&] {
        Panel* view = EditorOf(map)->View().View();
        EXPECT_TRUE(Near(window.PresentedRgb(view->AbsoluteX() + 25, view->AbsoluteY() + 25),
                         test::TileColour(4)));
        EXPECT_TRUE(Database().Remove("TILES"));
        return true;
    });
    ThenPressCell(map, 0, 5, 5);
    Play();
    Panel* view = EditorOf(map)->View().View();
    EXPECT_TRUE(Near(window.PresentedRgb(view->AbsoluteX() + 25, view->AbsoluteY() + 25), 0));
    EXPECT_EQ(EditorOf(map)->TileSurface(), nullptr);
}

TEST_F(MapEditorTest, TheViewShowsEachChangeAndItsUndoAtEveryZoom) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    map.Cell(1, 1).GroundTile = 4;
    ThenOpen(map);
    ThenPressPalette(map, 0, 6);
    for (const int notches : {0, -1, -2}) {
        if (notches != 0) ThenZoomWheel(map, -1, 0, 0);
        auto shown = [this, &map](int column, int row) {
            const int size = EditorOf(map)->View().CellPixels();
            return window.PresentedRgb(ScreenX(map, column, size / 2), ScreenY(map, row, size / 2));
        };
        Then("the tile and an empty cell", [shown] {
            EXPECT_TRUE(Near(shown(1, 1), test::TileColour(4)));
            EXPECT_TRUE(Near(shown(2, 1), 0));
            return true;
        });
        ThenPressCell(map, 0, 2, 1, 2, 2);
        Then("painted", [this] {
            // The pointer away from the cells looked at.
            window.MoveMouse(5, 590);
            return true;
        });
        Then("painted, seen", [shown] {
            EXPECT_TRUE(Near(shown(2, 1), test::TileColour(7)));
            return true;
        });
        ThenCtrlKey(map, 'Z');
        Then("undone", [this] {
            window.MoveMouse(5, 590);
            return true;
        });
        Then("undone, seen", [shown] {
            EXPECT_TRUE(Near(shown(2, 1), 0));
            return true;
        });
    }
    Play();
    EXPECT_EQ(EditorOf(map)->View().CellPixels(), 12);
}

// Relative luminance of a shown 0xRRGGBB colour.
double Luminance(std::uint32_t rgb) {
    const auto channel = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// The contrast of a label inside a marker's square: the marker is the
// square's most common shade (its median), the text the pixel farthest from
// it. A square with no text drawn in it has a contrast of 1.
double LabelContrast(const platform::HeadlessWindow& window, int left, int top, int size) {
    std::vector<double> seen;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x)
            seen.push_back(Luminance(window.PresentedRgb(x, y)));
    std::sort(seen.begin(), seen.end());
    const double ground = seen[seen.size() / 2];
    const double text = std::abs(seen.front() - ground) > std::abs(seen.back() - ground)
                            ? seen.front()
                            : seen.back();
    return (std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05);
}

TEST_F(MapEditorTest, AttributeLabelsAndSectorNumbersStandOutFromTheirMarkers) {
    StartWithTiles();
    MapResource& map = AddMap("FIRST");
    // Every attribute kind with a colour of its own, and one unknown kind.
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < 9; ++k)
        map.Cell(k % 5, k / 5).Attribute = static_cast<std::uint8_t>(kinds[k]);
    ThenOpen(map);
    ThenChooseMode(map, "Attributes");
    Play();
    for (int k = 0; k < 9; ++k) {
        const double contrast =
            LabelContrast(window, ScreenX(map, k % 5, 5), ScreenY(map, k / 5, 5), 40);
        EXPECT_GE(contrast, 4.5) << "attribute " << kinds[k];
    }
    // Sector numbers alone, the attributes hidden.
    ThenChooseMode(map, "Sectors");
    Then("hide the attributes", [this, &map] {
        CheckBox* attributes = ViewBoxes(EditorOf(map)->EditorForm())[4];
        designer.ClickOn(attributes);
        return !attributes->Checked;
    });
    Play();
    EXPECT_GE(LabelContrast(window, ScreenX(map, 0, 10), ScreenY(map, 0, 10), 30), 4.5) << "sector";
}

}  // namespace
}  // namespace tarn
