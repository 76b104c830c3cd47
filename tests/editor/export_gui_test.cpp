// An export run from the File menu to its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "../bitmap_file.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "editor_gui_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/screen.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::EditorGuiTest;

// A 24-bit bitmap file of width x height in one colour.
void WriteBitmap(const fs::path& path, int width, int height, uint8_t red, uint8_t green,
                 uint8_t blue) {
    // The colour is packed as 0xRRGGBB, so 200, 100, 50 becomes 0xC86432.
    test::WriteFile(
        path,
        test::BitmapFile(width, height, static_cast<std::uint32_t>(red << 16 | green << 8 | blue)));
}

TEST_F(EditorGuiTest, ExportRunsToTheEnd) {
    {
        // Built and saved in a scope of its own, so this object is gone before the editor starts
        // and the editor can get the data only from game.dat.
        GameDatabase made;
        ASSERT_TRUE(NewDatabase(made));
        auto& options = dynamic_cast<OptionsResource&>(*made.Find("GAME_OPTIONS"));
        // The id names what the export writes: quest/quest.cnt and quest.svr, checked at the end.
        options.GameId = "quest";
        options.GameName = "Quest";
        options.TileImage = "TILES";
        auto tiles = CreateResource(ResourceType::Image);
        tiles->SetResourceName("TILES");
        dynamic_cast<ImageResource&>(*tiles).FileName = "tiles.bmp";
        // The move leaves tiles empty, so its name and file have to be set before this.
        made.Add(std::move(tiles));
        ASSERT_TRUE(made.Save("game.dat"));
    }
    // FileName holds just "tiles.bmp", yet the image lies in the directory named after the game
    // id.
    WriteBitmap("quest/tiles.bmp", 150, 100, 200, 100, 50);

    Start();
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "game.dat");
    ThenAnswer("Game database \"GAME.DAT\" loaded.", "OK");
    Then("no tile image for maps yet", [&] {
        EXPECT_EQ(editor->MapTileImage(), nullptr);
        return true;
    });
    ThenChoose({"File", "Export Client/Server Data File"});
    Then("the menu is out of the way of the question", [&] {
        // Returning false until the question is up keeps the menu check from passing merely
        // because it came too early.
        if (designer.Dialogue() == nullptr) return false;
        for (const auto& child : GetScreen()->Children())
            EXPECT_FALSE(child->TypeId() == kTypePopupMenu && child->Visible);
        return true;
    });
    ThenAnswer(
        "Exporting the client/server data files will cause all resources to become active "
        "resources.  Continue?",
        "Yes");
    ThenAnswer("Export of game database \"GAME.DAT\" successfull!", "OK");
    Play();

    // Play leaves the editor running, so its database and tile image can still be examined here.
    EXPECT_FALSE(editor->Errors().IsShown());
    EXPECT_TRUE(fs::is_regular_file("quest/quest.cnt"));
    EXPECT_TRUE(fs::is_regular_file("quest.svr"));
    EXPECT_TRUE(fs::is_regular_file("quest/update.dat"));
    // Every resource is active now, and the tile table holds the image's colour.
    for (const auto& resource : Database().Resources())
        EXPECT_TRUE(resource->IsActive()) << resource->ResourceName();
    const auto& options = dynamic_cast<const OptionsResource&>(*Database().Find("GAME_OPTIONS"));
    // The 150 by 100 image makes 3 columns and 2 rows of 50-pixel tiles. Entry 0 is not one of
    // them, so there are 7 entries and the first tile is entry 1.
    ASSERT_EQ(options.TileCount(), 1 + 3 * 2);
    // Each channel may be off by up to 8, so red passes from 192 to 208.
    EXPECT_NEAR(options.TileTable[1].Red, 200, 8);
    EXPECT_NEAR(options.TileTable[1].Green, 100, 8);
    EXPECT_NEAR(options.TileTable[1].Blue, 50, 8);
    // Maps are drawn from the tile image the export used, until its database goes.
    const auto& tiles = dynamic_cast<const ImageResource&>(*Database().Find("TILES"));
    ASSERT_NE(editor->MapTileImage(), nullptr);
    // This compares pointers: the editor hands out the very surface held by the TILES record's
    // media, not a copy.
    EXPECT_EQ(editor->MapTileImage(), LoadedImageSurface(tiles.Media()));
    EXPECT_EQ(editor->MapTileImage()->Height, 100);
    // options and tiles refer to records of the database being replaced and must not be used after
    // this. The editor has to give up its surface at the same moment.
    ASSERT_TRUE(NewDatabase(Database()));
    EXPECT_EQ(editor->MapTileImage(), nullptr);
}

}  // namespace
}  // namespace tarn
