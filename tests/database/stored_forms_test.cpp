// Byte-exact stored forms of new records, as the records' layouts give them.
#include <gtest/gtest.h>

#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::Form;

// The tests build each record through this helper and set nothing but its name, so whatever else
// appears in a serialized form is the record's default. Each test then spells the expected bytes
// with ByteBuilder and compares whole buffers, which makes a moved, widened or missing field fail.
// The caller owns the returned record.
template <typename T>
std::unique_ptr<T> Named(const std::string& name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(name);
    return resource;
}

// Compares the three forms of untouched options. References that are empty strings in the database
// form appear as 0xFFFF in the client and server forms, and the resource name is written in the
// database form alone.
TEST(StoredForms, NewOptions) {
    auto options = Named<OptionsResource>("GAME_OPTIONS");
    ByteBuilder db;
    db.Str("GAME_OPTIONS").Str("").Str("").Str("").U8(0).U8(0).Zeros(96);
    // 49 empty strings in a row. They are counted as 8 + 38 + 3 because the groups differ in the
    // other forms: the server form below repeats the 38 as 0xFFFF references.
    for (int i = 0; i < 8 + 38 + 3; ++i) db.Str("");
    // 36 default names, grouped by number: "User0" six times, then "User1" six times, up to
    // "User5". Swapping the two loops would expect User0 to User5 in turn, which is a different
    // byte sequence.
    for (int i = 0; i < 6; ++i) {
        for (int kind = 0; kind < 6; ++kind) db.Str("User" + std::to_string(i));
    }
    db.U16(0);
    EXPECT_EQ(test::Serialized(*options), db.Get());

    ByteBuilder client;
    client.Str("").Str("").U8(0).Zeros(96);
    for (int i = 0; i < 11; ++i) client.U16(0xFFFF);
    client.U16(0);
    EXPECT_EQ(test::Serialized(*options, Form::Client), client.Get());

    ByteBuilder server;
    server.Str("").Str("").U8(0);
    for (int i = 0; i < 38; ++i) server.U16(0xFFFF);
    EXPECT_EQ(test::Serialized(*options, Form::Server), server.Get());
}

// A map has 2500 cells. An empty cell takes 12 bytes in the database and client forms but 4 in the
// server form, so the cell block shrinks from 30000 bytes to 10000.
TEST(StoredForms, NewMap) {
    auto map = Named<MapResource>("M");
    ByteBuilder db;
    db.Str("M");
    for (int i = 0; i < 12; ++i) db.Str("");
    // The 24 zeros are the map's user data, then come the cells, then the sector count. The count
    // is 1, not 0, because a new map already holds one sector named "New Sector".
    db.Zeros(24).Zeros(2500 * 12).U8(1);
    db.Str("New Sector").U8(0).U8(100).Zeros(24);
    for (int i = 0; i < 9; ++i) db.Str("");
    EXPECT_EQ(test::Serialized(*map), db.Get());

    ByteBuilder client;
    for (int i = 0; i < 4; ++i) client.U16(0xFFFF);
    // Of the sector's nine database strings the client form carries one reference and the server
    // form eight. The byte 100 goes to the client but is absent from the server form.
    client.Zeros(2500 * 12).U8(1).Str("New Sector").U8(0).U8(100).U16(0xFFFF);
    EXPECT_EQ(test::Serialized(*map, Form::Client), client.Get());

    ByteBuilder server;
    for (int i = 0; i < 12; ++i) server.U16(0xFFFF);
    server.Zeros(24).Zeros(2500 * 4).U8(1).Str("New Sector").U8(0).Zeros(24);
    for (int i = 0; i < 8; ++i) server.U16(0xFFFF);
    EXPECT_EQ(test::Serialized(*map, Form::Server), server.Get());
}

// Cell takes the column first and the row second, and a row holds 50 cells, so a cell's position
// is row * 50 + column: Cell(3, 0) is number 3 and Cell(0, 1) is number 50, counting from zero.
TEST(StoredForms, MapCellsAreStoredRowByRow) {
    auto map = Named<MapResource>("M");
    map->Cell(3, 0).BgTile = 0x0102;  // fourth cell written
    map->Cell(0, 1).FgTile = 0x0304;  // 51st cell written
    map->Cell(0, 1).Attribute = 2;
    map->SetAttributeData(0, 1, {9, 8});
    const Bytes bytes = test::Serialized(*map);
    const std::size_t cells = 2 + 12 + 24;  // name "M", 12 empty strings, user data
    // The cells start at byte 38, so the fourth one starts at 38 + 36 = 74. 0x0102 is stored low
    // byte first: 0x02 at byte 74, 0x01 at byte 75.
    EXPECT_EQ(bytes[cells + 3 * 12], 0x02);
    EXPECT_EQ(bytes[cells + 3 * 12 + 1], 0x01);
    // Byte 38 + 600 = 638. Multiplying by 12 works because no earlier cell carries attribute data;
    // such data follows its cell's 12 bytes and pushes every later cell back, here by two bytes
    // from the 52nd cell on.
    const std::size_t fiftyFirst = cells + 50 * 12;
    EXPECT_EQ(bytes[fiftyFirst + 2], 0x04);
    EXPECT_EQ(bytes[fiftyFirst + 3], 0x03);
    EXPECT_EQ(bytes[fiftyFirst + 10], 2);  // attribute
    EXPECT_EQ(bytes[fiftyFirst + 11], 2);  // data length
    EXPECT_EQ(bytes[fiftyFirst + 12], 9);
    EXPECT_EQ(bytes[fiftyFirst + 13], 8);
}

TEST(StoredForms, NewClass) {
    auto cls = Named<ClassResource>("C");
    EXPECT_EQ(
        test::Serialized(*cls),
        ByteBuilder().Str("C").Str("").Str("").Str("").Str("").Zeros(5).Zeros(24).U16(0).Get());
    EXPECT_EQ(test::Serialized(*cls, Form::Client),
              ByteBuilder().Str("").U16(0xFFFF).U16(0xFFFF).Str("").U8(0).Get());
}

// The database form stores a starting skill as name and level, the server form as the 16-bit
// number and level: {"A", 7, 3} becomes "A", 3 in the first and 7, 3 in the second. The number 7
// is therefore not found in the database bytes.
TEST(StoredForms, ClassStartingSkillsKeepTheirOrder) {
    auto cls = Named<ClassResource>("C");
    cls->StartingSkills = {{"A", 7, 3}, {"B", 9, 1}};
    const Bytes db = test::Serialized(*cls);
    const Bytes tail = ByteBuilder().U16(2).Str("A").U32(3).Str("B").U32(1).Get();
    // Stepping back from end() by more than the buffer's size would be undefined, so a short
    // buffer has to end the test here.
    ASSERT_GE(db.size(), tail.size());
    // The skill list is the last thing in the record, so comparing the final bytes checks it
    // without spelling out the fields before it.
    EXPECT_EQ(Bytes(db.end() - static_cast<long>(tail.size()), db.end()), tail);
    const Bytes server = test::Serialized(*cls, Form::Server);
    const Bytes serverTail = ByteBuilder().U16(2).U16(7).U32(3).U16(9).U32(1).Get();
    EXPECT_EQ(Bytes(server.end() - static_cast<long>(serverTail.size()), server.end()), serverTail);
}

// The client form of an NPC has the sprite but no references or user data; the server form has
// these and leaves the sprite out. A skill's Picture is likewise written for the client and not
// for the server.
TEST(StoredForms, NpcSkillAndObjectForms) {
    auto npc = Named<NpcResource>("N");
    npc->Name = "Orc";
    npc->Flags = 5;
    npc->SpriteIndex = 0x0203;
    EXPECT_EQ(test::Serialized(*npc, Form::Client),
              ByteBuilder().Str("Orc").U8(5).U16(0x0203).Get());
    ByteBuilder npcServer;
    npcServer.Str("Orc").U8(5);
    // Eight unset references, each written as 0xFFFF.
    for (int i = 0; i < 8; ++i) npcServer.U16(0xFFFF);
    npcServer.Zeros(4).Zeros(24);
    EXPECT_EQ(test::Serialized(*npc, Form::Server), npcServer.Get());

    auto skill = Named<SkillResource>("S");
    skill->Picture = 0x0102;
    EXPECT_EQ(test::Serialized(*skill),
              ByteBuilder().Str("S").Str("").U16(0x0102).U8(0).Str("").Str("").Zeros(24).Get());
    EXPECT_EQ(test::Serialized(*skill, Form::Client),
              ByteBuilder().Str("").U16(0x0102).U8(0).Get());
    // No user values in a skill's server form.
    EXPECT_EQ(test::Serialized(*skill, Form::Server),
              ByteBuilder().Str("").U8(0).U16(0xFFFF).U16(0xFFFF).Get());

    auto object = Named<ObjectResource>("O");
    ByteBuilder objectDb;
    objectDb.Str("O").Str("").U16(0).U8(0);
    for (int i = 0; i < 7; ++i) objectDb.Str("");
    objectDb.Zeros(24);
    EXPECT_EQ(test::Serialized(*object), objectDb.Get());
    ByteBuilder objectServer;
    objectServer.Str("").U8(0);
    for (int i = 0; i < 7; ++i) objectServer.U16(0xFFFF);
    objectServer.Zeros(24);
    EXPECT_EQ(test::Serialized(*object, Form::Server), objectServer.Get());
}

// An image puts its kind byte before the resource name, unlike a wave record, which starts with
// the name. Neither has a server form, so serializing for the server yields no bytes at all.
TEST(StoredForms, MediaRecords) {
    auto image = Named<ImageResource>("PIC");
    image->ImageKind = 1;
    image->FileName = "a.jpg";
    EXPECT_EQ(test::Serialized(*image), ByteBuilder().U8(1).Str("PIC").Str("a.jpg").Get());
    EXPECT_EQ(test::Serialized(*image, Form::Client), ByteBuilder().U8(1).Str("a.jpg").Get());
    EXPECT_TRUE(test::Serialized(*image, Form::Server).empty());

    auto wav = Named<WavResource>("W");  // FileName absent: an empty string
    EXPECT_EQ(test::Serialized(*wav), ByteBuilder().Str("W").Str("").Get());
    EXPECT_EQ(test::Serialized(*wav, Form::Client), ByteBuilder().Str("").Get());
    EXPECT_TRUE(test::Serialized(*wav, Form::Server).empty());
    // An absent FileName and an empty one are stored alike, so the difference is lost on a round
    // trip: what was absent comes back present and empty.
    auto reread = std::make_unique<WavResource>();
    ASSERT_TRUE(test::Deserialized(*reread, test::Serialized(*wav)));
    ASSERT_TRUE(reread->FileName.has_value());
    EXPECT_EQ(*reread->FileName, "");
}

TEST(StoredForms, ScriptsForms) {
    auto scripts = Named<ScriptsResource>("GAME_SCRIPTS");
    EXPECT_EQ(test::Serialized(*scripts), ByteBuilder().Str("GAME_SCRIPTS").Str("").Get());
    EXPECT_TRUE(test::Serialized(*scripts, Form::Client).empty());
    // Without compiled code the server form is still six bytes: a 32-bit code length of 0 and a
    // 16-bit function count of 0.
    EXPECT_EQ(test::Serialized(*scripts, Form::Server), ByteBuilder().U32(0).U16(0).Get());

    scripts->Compiled.SetCode({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    scripts->Compiled.SetFunctions({{"ADDTWO", 0, 2, 1}, {"MAIN", 7, 1, 0}});
    const Bytes server = test::Serialized(*scripts, Form::Server);
    // 4 bytes of code length + 10 of code + 2 of function count + 2 * 4 of offsets = 24. Function
    // names and the two other numbers of each function are not written, so a function is known in
    // this form by its position.
    EXPECT_EQ(server.size(), 24u);
    EXPECT_EQ(
        server,
        ByteBuilder().U32(10).Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).U16(2).U32(0).U32(7).Get());
    auto reread = std::make_unique<ScriptsResource>();
    ASSERT_TRUE(test::Deserialized(*reread, server, Form::Server));
    EXPECT_EQ(reread->Compiled.CodeLength(), 10u);
    ASSERT_EQ(reread->Compiled.FunctionCount(), 2);
    EXPECT_EQ(reread->Compiled.Functions()[1].Offset, 7u);
}

// One member is added here but the count is 2, because a new show already holds a "SYSTEM" member,
// which stays first. Each action takes 9 bytes: one byte and two 32-bit numbers, in the order they
// are given in Actions.
TEST(StoredForms, ShowDatabaseForm) {
    auto show = Named<ShowResource>("INTRO");
    CastMember light;
    light.Name = "Lamp";
    light.CastKind = 3;
    light.Intensity = 200;
    light.Falloff = 17;
    light.Actions = {{0, 1000, 500}, {4, 1500, 100}};
    show->Cast.push_back(light);
    EXPECT_EQ(test::Serialized(*show), ByteBuilder()
                                           .Str("INTRO")
                                           .U16(2)
                                           .Str("SYSTEM")
                                           .U8(0)
                                           .Str("")
                                           .Str("")
                                           .U8(0)
                                           .U8(0)
                                           .U16(0)
                                           .Str("Lamp")
                                           .U8(3)
                                           .Str("")
                                           .Str("")
                                           .U8(200)
                                           .U8(17)
                                           .U16(2)
                                           .U8(0)
                                           .U32(1000)
                                           .U32(500)
                                           .U8(4)
                                           .U32(1500)
                                           .U32(100)
                                           .Get());
    EXPECT_TRUE(test::Serialized(*show, Form::Client).empty());
    EXPECT_TRUE(test::Serialized(*show, Form::Server).empty());
}

}  // namespace
}  // namespace tarn
