// The compact forms of a map cell in memory: attribute bytes held in place,
// behind a pointer or not at all, and the per-map table of resolved data.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "database/records/cell_bytes.h"
#include "database/records/map_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

test::Bytes Counting(std::size_t n) {
    test::Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Sizes on both sides of the in-place limit and of the stored limit.
TEST(CellBytes, EverySizeKeepsItsBytesThroughCopyMoveAndSelfAssignment) {
    for (const std::size_t n : {0, 1, 6, 7, 8, 9, 254, 255, 256, 400}) {
        SCOPED_TRACE(n);
        const test::Bytes input = Counting(n);
        const test::Bytes kept(input.begin(),
                               input.begin() + static_cast<long>(std::min<std::size_t>(n, 255)));
        CellBytes bytes(input);
        EXPECT_EQ(bytes.size(), kept.size());
        EXPECT_EQ(bytes.empty(), kept.empty());
        EXPECT_EQ(bytes, kept);

        CellBytes copy(bytes);
        EXPECT_EQ(copy, kept);
        if (!kept.empty()) {
            copy[0] = 0xEE;  // a copy owns its bytes
            EXPECT_EQ(bytes, kept);
        }
        CellBytes& same = bytes;
        bytes = same;
        EXPECT_EQ(bytes, kept);

        CellBytes moved(std::move(copy));
        EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from value is empty
        CellBytes target = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        target = std::move(moved);
        EXPECT_TRUE(moved.empty());  // NOLINT
        EXPECT_EQ(target.size(), kept.size());

        // The tail of its own bytes, moving between the two forms.
        if (!kept.empty()) {
            bytes.assign(bytes.data() + 1, bytes.size() - 1);
            EXPECT_EQ(bytes, test::Bytes(kept.begin() + 1, kept.end()));
        }
        bytes.clear();
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(bytes.begin(), bytes.end());
    }
}

TEST(CellBytes, AppendGrowsFromInPlaceToAllocatedAndStopsAt255) {
    CellBytes bytes = {1, 2, 3, 4, 5, 6, 7};
    bytes.push_back(8);
    EXPECT_EQ(bytes, (test::Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    const test::Bytes more = Counting(300);
    bytes.append(more.begin(), more.end());
    EXPECT_EQ(bytes.size(), 255u);
    EXPECT_EQ(bytes[8], more[0]);
    EXPECT_EQ(bytes[254], more[246]);
}

// Set in any order, the resolved data come out of the client and server
// forms cell by cell; setting empty data removes a cell's entry.
TEST(MapCells, ResolvedDataSetInAnyOrderTravelsThroughTheClientAndServerForms) {
    MapResource source;
    const std::vector<std::pair<std::pair<int, int>, test::Bytes>> cells = {
        {{49, 49}, {9, 9}},     {{0, 0}, {1}}, {{2, 0}, {2, 2, 2, 2, 2, 2, 2, 2}},
        {{1, 0}, Counting(40)}, {{0, 1}, {3}}, {{48, 49}, {4}}};
    for (const auto& [at, bytes] : cells) source.SetResolvedData(at.first, at.second, bytes);
    source.SetResolvedData(0, 1, {});
    source.SetResolvedData(1, 0, {5, 5});
    for (const test::Form form : {test::Form::Client, test::Form::Server}) {
        MapResource read;
        read.SetResolvedData(7, 7, {6});  // dropped by the read
        ASSERT_TRUE(test::Deserialized(read, test::Serialized(source, form), form));
        EXPECT_EQ(read.ResolvedData(49, 49), (test::Bytes{9, 9}));
        EXPECT_EQ(read.ResolvedData(0, 0), (test::Bytes{1}));
        EXPECT_EQ(read.ResolvedData(2, 0), (test::Bytes{2, 2, 2, 2, 2, 2, 2, 2}));
        EXPECT_EQ(read.ResolvedData(1, 0), (test::Bytes{5, 5}));
        EXPECT_EQ(read.ResolvedData(48, 49), (test::Bytes{4}));
        EXPECT_TRUE(read.ResolvedData(0, 1).empty());
        EXPECT_TRUE(read.ResolvedData(7, 7).empty());
    }
}

// A payload cut near the grid's end: its last cells are read field by field
// after the others went through the unchecked loop; every whole cell reads
// as written, wherever the cut falls.
TEST(MapCells, ACutGridReadsEveryWholeCellBeforeTheCut) {
    MapResource source;
    source.SetResourceName("M");
    for (int row = 0; row < MapResource::kRows; ++row) {
        for (int column = 0; column < MapResource::kColumns; ++column) {
            MapCell& cell = source.Cell(column, row);
            cell.BgTile = static_cast<std::uint16_t>(row * 50 + column + 1);
            cell.Walls = 3;
        }
    }
    source.Cell(30, 49).Attribute = 6;
    source.SetAttributeData(30, 49, {7, 8, 9});
    source.Cell(49, 49).Attribute = 6;
    source.SetAttributeData(49, 49, {7, 8, 9});
    source.Sectors.clear();  // the grid is followed by one count byte
    const test::Bytes whole = test::Serialized(source);
    const std::size_t gridEnd = whole.size() - 1;
    for (const std::size_t cut : {0, 1, 4, 5, 6, 13, 14, 25, 26}) {
        SCOPED_TRACE(cut);
        MapResource read;
        const test::Bytes bytes(whole.begin(), whole.begin() + static_cast<long>(gridEnd - cut));
        test::Deserialized(read, bytes);
        EXPECT_EQ(read.Cell(0, 0).BgTile, 1);
        EXPECT_EQ(read.Cell(29, 49).BgTile, 49 * 50 + 30);  // the first checked cells
        EXPECT_EQ(read.AttributeData(30, 49), (test::Bytes{7, 8, 9}));
        EXPECT_EQ(read.Cell(31, 49).BgTile, 49 * 50 + 32);
        EXPECT_EQ(read.Cell(48, 49).BgTile, cut <= 25 ? 49 * 50 + 49 : 0);
        // The last cell's 15 bytes: BgTile first, Walls tenth, then the data.
        EXPECT_EQ(read.Cell(49, 49).BgTile, cut <= 13 ? 2500 : 0);
        EXPECT_EQ(read.Cell(49, 49).Walls, cut <= 5 ? 3 : 0);
        EXPECT_EQ(read.AttributeData(49, 49).size(), cut == 0 ? 3u : 0u);
    }
}

// Maps live in shared blocks of the map arena. Enough of them to fill
// several blocks, deleted in an interleaved order and made again into the
// freed slots, each keep their own cells.
TEST(MapArena, MapsAcrossBlocksKeepTheirCellsWhileOthersComeAndGo) {
    constexpr int kMaps = 600;
    auto stamp = [](MapResource& map, int n) {
        map.Cell(0, 0).BgTile = static_cast<std::uint16_t>(n);
        map.Cell(MapResource::kColumns - 1, MapResource::kRows - 1).FgTile =
            static_cast<std::uint16_t>(n + 1);
        map.SetAttributeData(1, 2, Counting(static_cast<std::size_t>(n % 40)));
    };
    auto holds = [](const MapResource& map, int n) {
        return map.Cell(0, 0).BgTile == n &&
               map.Cell(MapResource::kColumns - 1, MapResource::kRows - 1).FgTile == n + 1 &&
               map.AttributeData(1, 2) == Counting(static_cast<std::size_t>(n % 40));
    };
    std::vector<std::unique_ptr<MapResource>> maps;
    for (int n = 0; n < kMaps; ++n) {
        maps.push_back(std::make_unique<MapResource>());
        stamp(*maps.back(), n);
    }
    for (int n = 0; n < kMaps; n += 3) maps[n].reset();
    for (int n = 0; n < kMaps; n += 3) {
        maps[n] = std::make_unique<MapResource>();
        EXPECT_EQ(maps[n]->Cell(0, 0).BgTile, 0) << "a new map starts empty";
        stamp(*maps[n], n + 1000);
    }
    for (int n = 0; n < kMaps; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(holds(*maps[n], n % 3 == 0 ? n + 1000 : n));
    }
    // Every map of the first blocks gone, then as many again.
    for (int n = 0; n < kMaps / 2; ++n) maps[n].reset();
    for (int n = 0; n < kMaps / 2; ++n) {
        maps[n] = std::make_unique<MapResource>();
        stamp(*maps[n], n + 2000);
    }
    for (int n = 0; n < kMaps; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(holds(*maps[n], n < kMaps / 2 ? n + 2000 : (n % 3 == 0 ? n + 1000 : n)));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The arena keeps AddressSanitizer's view: the gap after a map and a deleted
// map are both out of bounds.
TEST(MapArenaDeathTest, WritesPastAMapOrIntoADeletedOneAreCaught) {
    auto map = std::make_unique<MapResource>();
    auto* end = reinterpret_cast<volatile std::uint8_t*>(map.get()) + sizeof(MapResource);
    EXPECT_DEATH(end[3] = 1, "AddressSanitizer");
    auto gone = std::make_unique<MapResource>();
    auto* bytes = reinterpret_cast<volatile std::uint8_t*>(gone.get());
    gone.reset();
    EXPECT_DEATH(bytes[64] = 1, "AddressSanitizer");
}
#endif

}  // namespace
}  // namespace tarn
