/*
 * Exercises map sectors and cells, the options tile table, the cast of a show, the byte store of a
 * map cell and the name kept inside those bytes. Reader cases feed a payload to test::Deserialized
 * and then check its result, the fields it filled, or both. Map payloads come from a serialized
 * source record, while show payloads are written field by field, so that they can also hold casts
 * which the reader must refuse. Each test builds its own records, so the tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "database/records/attribute_name.h"
#include "database/records/map_resource.h"
#include "database/records/options_resource.h"
#include "database/records/show_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ByteBuilder;

TEST(MapSectors, AddStopsAt255) {
    MapResource map;
    EXPECT_EQ(map.SectorCount(), 1);
    // A new map already owns one sector, so the loop starts at 1 and makes 254 calls to reach 255.
    // The next call returns null and leaves the count alone, so callers near the limit have to
    // check the pointer.
    for (int i = 1; i < 255; ++i) ASSERT_NE(map.AddSector(), nullptr);
    EXPECT_EQ(map.SectorCount(), 255);
    EXPECT_EQ(map.AddSector(), nullptr);
    EXPECT_EQ(map.SectorCount(), 255);
    EXPECT_EQ(map.Sectors[254]->Name, "New Sector");
    EXPECT_EQ(map.Sectors[254]->LightPercent, 100);
}

// Removing a sector shifts the later ones down, so the cells have to follow. With sector 2 gone, a
// cell on 1 keeps its number, a cell on 2 falls back to sector 0 and a cell on 3 now says 2.
// Without this, the cell on 3 would point past the end of a list of three.
TEST(MapSectors, RemoveRenumbersTheCells) {
    MapResource map;
    for (int i = 1; i < 4; ++i) map.AddSector()->Name = "S" + std::to_string(i);
    map.Cell(0, 0).Sector = 1;
    map.Cell(1, 0).Sector = 2;
    map.Cell(2, 0).Sector = 3;
    // Sector 0 exists but cannot be removed, since it is where cells of a removed sector go. With
    // four sectors the last index is 3, so 4 is the first one out of range.
    EXPECT_FALSE(map.RemoveSector(0));
    EXPECT_FALSE(map.RemoveSector(4));
    EXPECT_FALSE(map.RemoveSector(-1));
    ASSERT_TRUE(map.RemoveSector(2));
    EXPECT_EQ(map.SectorCount(), 3);
    EXPECT_EQ(map.Sectors[2]->Name, "S3");
    EXPECT_EQ(map.Cell(0, 0).Sector, 1);
    EXPECT_EQ(map.Cell(1, 0).Sector, 0);
    EXPECT_EQ(map.Cell(2, 0).Sector, 2);
}

TEST(MapSectors, ReadersReplaceTheSectors) {
    MapResource source;
    source.Sectors.clear();  // a stored count of 0 yields a map without sectors
    MapResource map;
    // The target gets a second sector so that a reader which kept or appended to the old list
    // would not end at 0.
    map.AddSector();
    ASSERT_TRUE(test::Deserialized(map, test::Serialized(source)));
    EXPECT_EQ(map.SectorCount(), 0);
    // A map read this way has no sector 0 either, so SectorAt can return null even for the index
    // that a new map always has.
    EXPECT_EQ(map.SectorAt(0), nullptr);
}

// The two kinds of cell bytes travel in different forms: the database form carries the attribute
// data and the client form carries the resolved data. Each reader leaves the other kind empty.
TEST(MapCells, DatabaseReaderDropsResolvedDataAndOthersFillIt) {
    MapResource source;
    source.SetResourceName("M");
    source.Cell(1, 1).Attribute = 6;
    source.SetAttributeData(1, 1, {1, 2, 3});
    source.SetResolvedData(1, 1, {4, 5, 6});
    MapResource fromDatabase;
    // This old value must be gone after the read. Without it, an empty result could not tell a
    // reader that clears the resolved data from one that ignores it.
    fromDatabase.SetResolvedData(1, 1, {9});
    ASSERT_TRUE(test::Deserialized(fromDatabase, test::Serialized(source)));
    EXPECT_EQ(fromDatabase.AttributeData(1, 1), (test::Bytes{1, 2, 3}));
    EXPECT_TRUE(fromDatabase.ResolvedData(1, 1).empty());
    MapResource fromClient;
    ASSERT_TRUE(test::Deserialized(fromClient, test::Serialized(source, test::Form::Client),
                                   test::Form::Client));
    EXPECT_EQ(fromClient.ResolvedData(1, 1), (test::Bytes{4, 5, 6}));
    EXPECT_TRUE(fromClient.AttributeData(1, 1).empty());
}

TEST(OptionsTiles, ResizeKeepsTheFirstEntries) {
    OptionsResource options;
    ASSERT_TRUE(options.ResizeTileTable(4));
    for (int i = 0; i < 4; ++i) {
        options.TileTable[i].Red = static_cast<std::uint8_t>(i + 1);
        options.TileTable[i].Wav = "W" + std::to_string(i);
        options.TileTable[i].WavIndex = static_cast<std::uint16_t>(i);
    }
    // Growing from 4 to 7 keeps entries 0 to 3 and appends 4 to 6 with default values.
    ASSERT_TRUE(options.ResizeTileTable(7));
    EXPECT_EQ(options.TileCount(), 7);
    EXPECT_EQ(options.TileTable[3].Wav, "W3");
    EXPECT_EQ(options.TileTable[3].Red, 4);
    EXPECT_EQ(options.TileTable[6].Wav, "");
    // The default index is 0xFFFF and not 0, because 0 is a usable index, as entry 0 above shows.
    EXPECT_EQ(options.TileTable[6].WavIndex, 0xFFFF);
    ASSERT_TRUE(options.ResizeTileTable(4));
    EXPECT_EQ(options.TileCount(), 4);
    EXPECT_EQ(options.TileTable[3].WavIndex, 3);
    ASSERT_TRUE(options.ResizeTileTable(0));
    EXPECT_TRUE(options.TileTable.empty());
}

TEST(OptionsDefaults, CaptionsAndIndexes) {
    OptionsResource options;
    EXPECT_EQ(options.ClassUserLabels[4], "User4");
    EXPECT_EQ(options.ScriptIndex(OptionsScript::NpcLook), 0xFFFF);
    EXPECT_EQ(options.TileImageIndex, 0xFFFF);
    // The script table is read by position, so these two checks fail if an entry is inserted
    // before them or the order changes.
    EXPECT_STREQ(OptionsScripts()[7].Label, "Player Command Sct:");
    EXPECT_STREQ(OptionsScripts()[36].Field, "NpcReceiveScript");
}

TEST(ShowReader, NewShowHasTheSystemMember) {
    ShowResource show;
    ASSERT_EQ(show.Cast.size(), 1u);
    EXPECT_EQ(show.Cast[0].Name, "SYSTEM");
    EXPECT_EQ(show.Cast[0].CastKind, 0);
}

struct BadShow {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* Name;
    test::Bytes Payload;
};

// Writes a show with one member. The action count is taken from the list and the actions are
// written in the order given, without sorting or checks, so a caller can produce overlapping or
// unsorted payloads whose counts are still right.
test::Bytes ShowWith(std::uint8_t firstKind, std::vector<CastAction> actions) {
    ByteBuilder b;
    b.Str("S").U16(1).Str("SYSTEM").U8(firstKind).Str("").Str("").U8(0).U8(0);
    b.U16(static_cast<std::uint32_t>(actions.size()));
    for (const CastAction& a : actions) b.U8(a.ActionType).U32(a.Time).U32(a.Length);
    return b.Get();
}

// A show with the system member and one more member of the given kind.
test::Bytes ShowWithSecondMember(std::uint8_t secondKind) {
    ByteBuilder b;
    // The member count of 2 must match the two members written here. Each one ends with an action
    // count of 0, so only the second member's kind decides whether the show is accepted.
    b.Str("S").U16(2).Str("SYSTEM").U8(0).Str("").Str("").U8(0).U8(0).U16(0);
    b.Str("LOGO").U8(secondKind).Str("").Str("").U8(0).U8(0).U16(0);
    return b.Get();
}

class ShowReaderRefuses : public ::testing::TestWithParam<BadShow> {};

TEST_P(ShowReaderRefuses, DamagedCast) {
    ShowResource show;
    EXPECT_FALSE(test::Deserialized(show, GetParam().Payload));
}

// Each payload breaks one rule. In "overlapping" the first action ends at 100 + 50 = 150, after
// the next start at 149. In "wrapping_end" 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so a wrapped sum
// would make the next action look later. In "ending_past_the_last_time" the end is 0x100000000,
// one more than 32 bits hold. The count of 60000 has no action bytes behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowReaderRefuses,
    ::testing::Values(
        BadShow{"first_member_not_system", ShowWith(1, {})},
        BadShow{"no_members", ByteBuilder().Str("S").U16(0).Get()},
        BadShow{"unsorted", ShowWith(0, {{3, 500, 10}, {3, 100, 10}})},
        BadShow{"overlapping", ShowWith(0, {{3, 100, 50}, {3, 149, 10}})},
        BadShow{"wrapping_end", ShowWith(0, {{3, 0xFFFFFFF0u, 0x20}, {3, 0xFFFFFFFFu, 0}})},
        BadShow{"second_system_member", ShowWithSecondMember(0)},
        BadShow{"shorter_than_ten", ShowWith(0, {{3, 100, 9}})},
        BadShow{"ending_past_the_last_time", ShowWith(0, {{3, 0xFFFFFFF0u, 0x10}})},
        BadShow{"action_count_beyond_payload", ByteBuilder()
                                                   .Str("S")
                                                   .U16(1)
                                                   .Str("SYSTEM")
                                                   .U8(0)
                                                   .Str("")
                                                   .Str("")
                                                   .U8(0)
                                                   .U8(0)
                                                   .U16(60000)
                                                   .Get()}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ShowReader, AcceptsWhatTheEditorMakes) {
    ShowResource show;
    // The second action ends exactly at 0xFFFFFFFF, the last time allowed, and both have the
    // shortest accepted length, 10.
    EXPECT_TRUE(test::Deserialized(show, ShowWith(0, {{3, 0, 10}, {4, 0xFFFFFFFFu - 10, 10}})));
    // Reads into the same record again. The size of 2 below shows that the cast is replaced, as
    // appending would give 3.
    EXPECT_TRUE(test::Deserialized(show, ShowWithSecondMember(3)));
    ASSERT_EQ(show.Cast.size(), 2u);
    EXPECT_EQ(show.Cast[1].CastKind, 3);
}

TEST(ShowReader, TouchingActionsAreFine) {
    ShowResource show;
    // The first action ends at 1000 + 500 = 1500, just where the second starts. An end is
    // exclusive, so this is no overlap.
    EXPECT_TRUE(test::Deserialized(show, ShowWith(0, {{3, 1000, 500}, {4, 1500, 100}})));
    ASSERT_EQ(show.Cast[0].Actions.size(), 2u);
    EXPECT_EQ(show.Cast[0].Actions[1].Time, 1500u);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

TEST(CellBytes, HoldsUpTo255BytesLikeAVector) {
    CellBytes bytes;
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.size(), 0u);
    bytes = {1, 2, 3};
    bytes.push_back(4);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    CellBytes copy = bytes;
    // Writing to the copy must leave the source alone, so the two cannot share storage.
    copy[0] = 9;
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(copy.ToVector(), (std::vector<std::uint8_t>{9, 2, 3, 4}));
    // Longer than the limit on purpose: assign keeps 255 of the 300 bytes, and push_back on a full
    // store drops the new byte without an error.
    const std::vector<std::uint8_t> long_(300, 7);
    bytes.assign(long_.begin(), long_.end());
    EXPECT_EQ(bytes.size(), 255u);  // what one length byte can carry
    bytes.push_back(1);
    EXPECT_EQ(bytes.size(), 255u);
    bytes.clear();
    EXPECT_TRUE(bytes.empty());
}

// The name starts after the kind's fixed part and ends at its NUL; data no
// longer than the fixed part, or without the NUL, holds no name.
TEST(AttributeName, ReadsUpToTheNulAfterTheFixedPart) {
    struct Case {
        std::vector<std::uint8_t> Data;
        std::size_t Offset;
        bool Read;
        std::string Name;
    };
    // The third case reads an empty name and still succeeds, because the NUL is there. In the
    // fourth the data ends where the name would start, and in the fifth the NUL is missing, so
    // both fail.
    const Case cases[] = {
        {{5, 6, 'M', 'A', 'P', 0}, 2, true, "MAP"},
        {{5, 6, 'M', 'A', 'P', 0, 'X'}, 2, true, "MAP"},
        {{5, 6, 0}, 2, true, ""},
        {{5, 6}, 2, false, ""},
        {{5, 6, 'M', 'A', 'P'}, 2, false, ""},
        {{}, 0, false, ""},
    };
    for (const Case& c : cases) {
        CellBytes data;
        data.assign(c.Data.begin(), c.Data.end());
        // A failed read must leave the output as it was, which an empty starting string could not
        // show.
        std::string name = "unchanged";
        EXPECT_EQ(ReadAttributeName(data, c.Offset, name), c.Read) << c.Data.size();
        EXPECT_EQ(name, c.Read ? c.Name : "unchanged");
    }
}

}  // namespace
}  // namespace tarn
