// The compact forms of a map cell in memory: a 12-byte cell, attribute bytes
// held in place, behind a pointer or not at all, and the per-map tables of
// attribute and resolved data.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "database/records/cell_bytes.h"
#include "database/records/cell_data_table.h"
#include "database/records/map_resource.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "database/text/json_record_fields.h"
#include "test_support.h"

namespace tarn {
namespace {

test::Bytes Counting(std::size_t n) {
    test::Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Data in the stored forms' first and last cells, in neighbours in stored
// order and in neighbours in the grid (column by column), and of every
// length class: none, in place, allocated and the 255 the stored length can
// say.
const std::map<std::pair<int, int>, test::Bytes>& CellData() {
    static const std::map<std::pair<int, int>, test::Bytes> data = {
        {{0, 0}, Counting(255)},           {{1, 0}, {1}},         {{0, 1}, Counting(8)},
        {{24, 25}, Counting(7)},           {{25, 25}, {2, 0, 3}}, {{48, 49}, Counting(40)},
        {{49, 49}, test::Bytes(255, 0xA5)}};
    return data;
}

std::unique_ptr<MapResource> MapWithCellData() {
    auto made = std::make_unique<MapResource>();
    MapResource& map = *made;
    map.SetResourceName("M");
    map.Sectors.clear();  // the grid is followed by one count byte
    for (int i = 0; i < MapResource::kCellCount; ++i)
        map.Cells[static_cast<std::size_t>(i)].BgTile = static_cast<std::uint16_t>(i + 1);
    // Set from the last to the first: the table keeps them in stored order.
    for (auto it = CellData().rbegin(); it != CellData().rend(); ++it) {
        const auto [column, row] = it->first;
        map.Cell(column, row).Attribute = 6;
        map.SetAttributeData(column, row, it->second);
    }
    return made;
}

void ExpectCellData(const MapResource& map) {
    for (int column = 0; column < MapResource::kColumns; ++column) {
        for (int row = 0; row < MapResource::kRows; ++row) {
            const auto found = CellData().find({column, row});
            const test::Bytes expected = found == CellData().end() ? test::Bytes{} : found->second;
            ASSERT_EQ(map.AttributeData(column, row), expected) << column << ", " << row;
        }
    }
}

TEST(MapCells, ACellIsItsTwelveFixedBytes) {
    EXPECT_EQ(sizeof(MapCell), 12u);
    EXPECT_EQ(MapCell::kMaxStoredBytes, 12u + 255u);
}

// The database form carries every cell's data in its place: the first cell's
// right after the grid's first eleven bytes, the last cell's right before the
// count of sectors; reading it back into a map that holds other data leaves
// exactly the stored data, and the text form gives the same bytes again.
TEST(MapCells, AttributeDataTravelsCellByCellThroughTheDatabaseAndTextForms) {
    const std::unique_ptr<MapResource> made = MapWithCellData();
    const MapResource& source = *made;
    ASSERT_NO_FATAL_FAILURE(ExpectCellData(source));
    const test::Bytes whole = test::Serialized(source);
    std::size_t dataBytes = 0;
    for (const auto& [at, bytes] : CellData()) dataBytes += bytes.size();
    ASSERT_GT(whole.size(), 1 + MapResource::kCellCount * 12 + dataBytes);
    const std::size_t grid = whole.size() - 1 - (MapResource::kCellCount * 12 + dataBytes);
    EXPECT_EQ(whole[grid + 11], 255);
    EXPECT_EQ(test::Bytes(whole.begin() + static_cast<long>(grid) + 12,
                          whole.begin() + static_cast<long>(grid) + 12 + 255),
              Counting(255));
    EXPECT_EQ(whole[grid + 12 + 255 + 11], 1);  // cell (1, 0), next in stored order
    EXPECT_EQ(whole[whole.size() - 1 - 255 - 1], 255);
    EXPECT_EQ(test::Bytes(whole.end() - 1 - 255, whole.end() - 1), test::Bytes(255, 0xA5));

    MapResource read;
    for (const auto& [column, row] : {std::pair{0, 0}, {2, 0}, {49, 48}, {49, 49}})
        read.SetAttributeData(column, row, {0xEE, 0xEE});
    ASSERT_TRUE(test::Deserialized(read, whole));
    ASSERT_NO_FATAL_FAILURE(ExpectCellData(read));
    EXPECT_EQ(test::Serialized(read), whole);

    const nlohmann::ordered_json text = ResourceToJson(source);
    EXPECT_EQ(text["Cells"][0]["AttributeData"], HexText(Counting(255)));
    EXPECT_EQ(text["Cells"][1]["AttributeData"], "01");
    EXPECT_EQ(text["Cells"][2]["AttributeData"], "");
    EXPECT_EQ(text["Cells"][2499]["AttributeData"], HexText(test::Bytes(255, 0xA5)));
    DatabaseJsonReader reader;
    const std::unique_ptr<Resource> fromText = reader.ReadResource(text, "Resources[0]");
    ASSERT_NE(fromText, nullptr) << reader.Error();
    ASSERT_NO_FATAL_FAILURE(ExpectCellData(static_cast<const MapResource&>(*fromText)));
    EXPECT_EQ(test::Serialized(*fromText), whole);
    EXPECT_EQ(ResourceToJson(*fromText), text);
}

// The client and server forms carry the resolved data instead, byte for byte
// again after a read.
TEST(MapCells, ResolvedDataOfTheFirstAndLastCellsSurvivesTheClientAndServerForms) {
    const std::unique_ptr<MapResource> made = MapWithCellData();
    MapResource& source = *made;
    for (const auto& [at, bytes] : CellData()) source.SetResolvedData(at.first, at.second, bytes);
    for (const test::Form form : {test::Form::Client, test::Form::Server}) {
        const test::Bytes whole = test::Serialized(source, form);
        ASSERT_GT(whole.size(), 256u);
        EXPECT_EQ(test::Bytes(whole.end() - 1 - 255, whole.end() - 1), test::Bytes(255, 0xA5));
        MapResource read;
        read.SetResolvedData(2, 0, {6});
        ASSERT_TRUE(test::Deserialized(read, whole, form));
        for (const auto& [at, bytes] : CellData())
            EXPECT_EQ(read.ResolvedData(at.first, at.second), bytes);
        EXPECT_TRUE(read.ResolvedData(2, 0).empty());
        EXPECT_EQ(test::Serialized(read, form), whole);
    }
}

// The table's walk along stored order agrees with its search, whatever
// order the places are asked in, and set in any order it keeps one entry a
// place.
TEST(CellDataTable, AWalkInAnyOrderFindsWhatASearchFinds) {
    CellDataTable table;
    const std::vector<std::pair<int, test::Bytes>> sets = {
        {40, {4}}, {2, {2}}, {2499, {9}}, {0, {1}}, {41, {5}}, {2, {3}}, {40, {}}, {7, {}}};
    for (const auto& [at, bytes] : sets) table.Set(at, bytes);
    const std::map<int, test::Bytes> expected = {{0, {1}}, {2, {3}}, {41, {5}}, {2499, {9}}};
    std::vector<int> order;
    for (int at = 0; at < MapResource::kCellCount; ++at) order.push_back(at);
    for (int at = MapResource::kCellCount - 1; at >= 0; at -= 7) order.push_back(at);
    CellDataTable::Walk walk = table.InStoredOrder();
    for (const int at : order) {
        const auto found = expected.find(at);
        const test::Bytes want = found == expected.end() ? test::Bytes{} : found->second;
        ASSERT_EQ(table.Find(at), want) << at;
        ASSERT_EQ(walk.At(at), want) << at;
    }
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
