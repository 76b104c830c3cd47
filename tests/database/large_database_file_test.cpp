// A database file many times the load's read piece (1 MiB): the load reads it
// piece by piece, and what it makes must be what the same bytes make when
// they are all in memory.
#include <gtest/gtest.h>

#include <string>

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/scripts_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::Bytes;

template <typename T>
T& Add(GameDatabase& database, const std::string& name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(name);
    T& added = *resource;
    EXPECT_TRUE(database.Add(std::move(resource)));
    return added;
}

// About 3 MiB: a map in every fourth resource, each with tiles that differ
// from map to map and attribute data of several lengths, so a record
// straddles a piece boundary somewhere and no two maps are alike.
void BuildLargeDatabase(GameDatabase& database) {
    ASSERT_TRUE(NewDatabase(database));
    database.IndexCounter = 4321;
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(i);
        if (i % 4 == 0) {
            auto& map = Add<MapResource>(database, "MAP" + n);
            map.Index = static_cast<std::uint16_t>(i);
            map.LeftExit = "MAP" + std::to_string(i + 4);
            for (int c = 0; c < 50; ++c) {
                for (int r = 0; r < 50; ++r) {
                    MapCell& cell = map.Cell(c, r);
                    cell.BgTile = static_cast<std::uint16_t>(i * 7 + c * 50 + r);
                    cell.FgTile = static_cast<std::uint16_t>(c ^ r ^ i);
                    cell.Walls = static_cast<std::uint8_t>((c + r + i) & 15);
                }
            }
            for (int c = 0; c < 50; c += 3) {
                map.Cell(c, (c + i) % 50).Attribute =
                    static_cast<std::uint8_t>(CellAttribute::Light);
                map.SetAttributeData(c, (c + i) % 50,
                                     Bytes(1 + (c + i) % 40, static_cast<std::uint8_t>(i)));
            }
        } else if (i % 4 == 1) {
            Add<ImageResource>(database, "IMG" + n).FileName = "img" + n + ".bmp";
        } else {
            Add<NpcResource>(database, "NPC" + n).Sprite = "IMG" + std::to_string(i - i % 4 + 1);
        }
    }
}

class LargeDatabaseFile : public ::testing::Test {
protected:
    // The database and its saved bytes are made once for every test here.
    static void SetUpTestSuite() {
        made_ = new GameDatabase;
        BuildLargeDatabase(*made_);
        test::TempDir dir;
        ASSERT_TRUE(made_->Save((dir / "made.dat").string()));
        original_ = new Bytes(test::ReadFile(dir / "made.dat"));
    }
    static void TearDownTestSuite() {
        delete made_;
        delete original_;
    }
    std::string PathOf(const std::string& name) { return (dir_ / name).string(); }
    static GameDatabase* made_;
    static Bytes* original_;
    test::TempDir dir_;
};
GameDatabase* LargeDatabaseFile::made_ = nullptr;
Bytes* LargeDatabaseFile::original_ = nullptr;

TEST_F(LargeDatabaseFile, LoadAndSaveKeepEveryByte) {
    const GameDatabase& made = *made_;
    const Bytes& original = *original_;
    ASSERT_GT(original.size(), (2u << 20) + 12345);  // several read pieces
    const std::string first = PathOf("first.dat");
    test::WriteFile(first, original);

    GameDatabase loaded;
    ASSERT_TRUE(loaded.Load(first)) << loaded.LastError();
    EXPECT_EQ(loaded.Count(), made.Count());
    EXPECT_EQ(loaded.IndexCounter, 4321);
    const std::string second = PathOf("second.dat");
    ASSERT_TRUE(loaded.Save(second));
    EXPECT_TRUE(test::ReadFile(second) == original);
}

// A file cut anywhere, in its first piece, across a piece boundary or deep
// inside, loads from disk exactly as its bytes load from memory (a cut record
// reads its missing bytes as 0xFF and ends the load).
TEST_F(LargeDatabaseFile, CutFileLoadsFromDiskAsFromMemory) {
    const Bytes& original = *original_;
    const std::size_t piece = 1u << 20;
    for (const std::size_t cut : {std::size_t{3}, std::size_t{10000}, piece - 1, piece, piece + 5,
                                  2 * piece + 12345, original.size() - 1}) {
        SCOPED_TRACE(cut);
        const Bytes bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string path = PathOf("cut.dat");
        test::WriteFile(path, bytes);
        GameDatabase fromDisk;
        GameDatabase fromMemory;
        const bool diskLoaded = fromDisk.Load(path);
        ASSERT_EQ(diskLoaded, fromMemory.LoadBytes(bytes));
        ASSERT_EQ(fromDisk.Count(), fromMemory.Count());
        EXPECT_EQ(fromDisk.LastError(), fromMemory.LastError());
        const std::string a = PathOf("a.dat");
        const std::string b = PathOf("b.dat");
        ASSERT_TRUE(fromDisk.Save(a));
        ASSERT_TRUE(fromMemory.Save(b));
        EXPECT_TRUE(test::ReadFile(a) == test::ReadFile(b));
    }
}

}  // namespace
}  // namespace tarn
