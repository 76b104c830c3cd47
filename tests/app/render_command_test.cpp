// tarnedit render: a map drawn into a PNG file as the map editor's view draws
// it, compared cell by cell with the tile image, and its refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../bitmap_file.h"
#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "tarnedit_runner.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::TarneditRunner;

// Tiles 1 to 9 of a 150 by 150 image, each one colour; tile 2 has a black
// (colour-key) square of 10 by 10 in its middle.
std::uint32_t TileRgb(int tile) {
    return static_cast<std::uint32_t>((20 * tile) << 16 | (250 - 20 * tile) << 8 | (100 + tile));
}
bool KeyedAt(int tile, int x, int y) {
    return tile == 2 && x >= 20 && x < 30 && y >= 20 && y < 30;
}

void WriteTiles(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << tarn::test::BitmapFile(150, 150, [](int x, int y) {
        const int tile = y / 50 * 3 + x / 50 + 1;
        return KeyedAt(tile, x % 50, y % 50) ? 0 : TileRgb(tile);
    });
}

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<png_byte> Rgb;
    std::uint32_t At(int x, int y) const {
        const png_byte* p = &Rgb[(static_cast<std::size_t>(y) * Width + x) * 3];
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

bool ReadPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
}

class RenderCommand : public ::testing::Test {
protected:
    // A database with the tile image "TILES" (in quest/) and the map "TOWN":
    // ground tiles in a diagonal pattern, background tile 2 on every third
    // cell, an attribute in (3, 0), and a tile beyond the image in (4, 0).
    void SetUp() override {
        WriteTiles(run.Dir() / "quest" / "tiles.bmp");
        tarn::GameDatabase database;
        ASSERT_TRUE(tarn::NewDatabase(database));
        auto& options = dynamic_cast<tarn::OptionsResource&>(*database.Find("GAME_OPTIONS"));
        options.GameId = "quest";
        options.TileImage = "TILES";
        auto image = std::make_unique<tarn::ImageResource>();
        image->SetResourceName("TILES");
        image->FileName = "tiles.bmp";
        database.Add(std::move(image));
        auto map = std::make_unique<tarn::MapResource>();
        map->SetResourceName("TOWN");
        for (int column = 0; column < 50; ++column) {
            for (int row = 0; row < 50; ++row) {
                tarn::MapCell& cell = map->Cell(column, row);
                cell.GroundTile = static_cast<std::uint16_t>(1 + (column + 2 * row) % 9);
                if ((column + row) % 3 == 0) cell.BgTile = 2;
            }
        }
        map->Cell(3, 0).Attribute = 2;
        map->Cell(4, 0).GroundTile = 40;
        map->Cell(4, 0).BgTile = 0;
        database.Add(std::move(map));
        ASSERT_TRUE(database.Save(run.PathOf("game.dat")));
    }

    tarn::test::RunResult Render(const std::string& arguments) {
        return run.Shell("cd '" + run.Dir().string() + "' && '" + TARNEDIT_EXECUTABLE +
                         "' render game.dat " + arguments);
    }

    // What the view shows at (x, y) inside a cell of 50 pixels with only the
    // tile layers: the background tile over the ground where it is not keyed;
    // the ground is opaque, its own key square black.
    static std::uint32_t Expected(int column, int row, int x, int y, bool withBg) {
        if (column == 4 && row == 0) return 0;
        const int ground = 1 + (column + 2 * row) % 9;
        if (withBg && (column + row) % 3 == 0 && !KeyedAt(2, x, y)) return TileRgb(2);
        return KeyedAt(ground, x, y) ? 0 : TileRgb(ground);
    }

    TarneditRunner run;
};

TEST_F(RenderCommand, DrawsTheTileLayersAtFiftyPixelsACell) {
    const tarn::test::RunResult result = Render("town out.png");
    ASSERT_EQ(result.Status, 0) << result.Err;
    Picture picture;
    ASSERT_TRUE(ReadPng(run.PathOf("out.png"), picture));
    ASSERT_EQ(picture.Width, 2500);
    ASSERT_EQ(picture.Height, 2500);
    // Each cell's centre lies in the keyed square of tile 2 (the ground shows
    // through), and a point off the centre shows tile 2 itself.
    for (int column = 0; column < 50; ++column) {
        for (int row = 0; row < 50; ++row) {
            for (const auto& [x, y] : {std::pair{25, 25}, std::pair{5, 40}}) {
                ASSERT_EQ(picture.At(column * 50 + x, row * 50 + y),
                          Expected(column, row, x, y, true))
                    << column << "," << row << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(RenderCommand, DrawsTheLayersAskedForAtTheCellSizeAskedFor) {
    const tarn::test::RunResult result =
        Render("TOWN small.png --layers ground,attributes --cell 10");
    ASSERT_EQ(result.Status, 0) << result.Err;
    Picture picture;
    ASSERT_TRUE(ReadPng(run.PathOf("small.png"), picture));
    ASSERT_EQ(picture.Width, 500);
    for (int column = 0; column < 50; ++column) {
        for (int row = 0; row < 50; ++row) {
            if (column == 3 && row == 0) continue;
            ASSERT_EQ(picture.At(column * 10 + 5, row * 10 + 5),
                      Expected(column, row, 25, 25, false))
                << column << "," << row;
        }
    }
    // The door's marker, without its label at this size: (5, 5) 40 by 40 scaled.
    EXPECT_EQ(picture.At(30 + 5, 5), 0x7F0000u);
    EXPECT_EQ(picture.At(30, 0), TileRgb(4));

    // Every layer at full size: the sector marker and the door's label drawn too.
    const tarn::test::RunResult all =
        Render("TOWN all.png --layers ground,bg,fg,ceiling,attributes,sectors,walls");
    ASSERT_EQ(all.Status, 0) << all.Err;
    Picture every;
    ASSERT_TRUE(ReadPng(run.PathOf("all.png"), every));
    EXPECT_EQ(every.At(12, 12), 0x5C5C5Cu);
    EXPECT_EQ(every.At(150 + 7, 7), 0x7F0000u);
}

TEST_F(RenderCommand, AMissingMapOrTileImageIsOneLineAndNothingWritten) {
    struct Case {
        const char* What;
        std::string Arguments;
        std::function<void()> Before;
        int Status;
    };
    const Case cases[] = {
        {"no such map", "NOWHERE out.png", [] {}, 1},
        {"a tile image file missing", "TOWN out.png",
         [this] { fs::remove(run.Dir() / "quest" / "tiles.bmp"); }, 1},
        {"no arguments beyond the database", "", [] {}, 2},
        {"a cell size of 0", "TOWN out.png --cell 0", [] {}, 2},
        {"a cell size too large for one picture", "TOWN out.png --cell 101", [] {}, 2},
        {"an unknown layer", "TOWN out.png --layers ground,roof", [] {}, 2},
        {"an unknown option", "TOWN out.png --zoom 2", [] {}, 2},
    };
    for (const Case& c : cases) {
        c.Before();
        const tarn::test::RunResult result = Render(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.What;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1)
            << c.What << result.Err;
        EXPECT_FALSE(fs::exists(run.Dir() / "out.png")) << c.What;
    }
}

}  // namespace
