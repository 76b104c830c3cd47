// Filled records go through all three stored forms and come back byte for
// byte; readers refuse strings over their limits.
#include <gtest/gtest.h>

#include <functional>

#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/database_json.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::Bytes;
using test::Form;

// Mixes small, negative and extreme values: Users(3) gives 3, -3, 3000, the lowest and the highest
// 32-bit number, and 42. The lowest is written as a subtraction because 2147483648 does not fit in
// an int before the minus is applied. Records use different seeds.
std::array<std::int32_t, 6> Users(int seed) {
    return {seed, -seed, seed * 1000, -2147483647 - 1, 2147483647, 42};
}

std::unique_ptr<Resource> FilledOptions() {
    auto o = std::make_unique<OptionsResource>();
    o->SetResourceName("GAME_OPTIONS");
    o->GameName = "Tarn";
    o->GameId = "TARN";
    o->ServerIp = "10.0.0.1";
    o->ClientByte = 7;
    o->ServerByte = 9;
    o->ClientNumbers[2][5] = -12345;
    o->ClientNumbers[0][0] = 99;
    o->TileImage = "TILES";
    o->SkillImage = "SKILLS";
    o->ClickWav = "CLICK";
    // Each slot gets its own name, and further down its own index, so two swapped slots would
    // change the output.
    for (int i = 0; i < kOptionsScriptCount; ++i) o->ScriptNames[i] = "S" + std::to_string(i);
    o->IntroShow = "INTRO";
    o->StoryShow = "STORY";
    o->NpcUserLabels[3] = "Strength";
    o->SectorUserLabels[5] = "Rain";
    // The table must have its three entries before entries 1 and 2 are assigned. Entry 0 keeps its
    // defaults, so an untouched entry makes the trip as well.
    o->ResizeTileTable(3);
    o->TileTable[1] = {1, 2, 3, "STEP", 0x0405};
    o->TileTable[2] = {250, 251, 252, "", 0xFFFF};
    o->TileImageIndex = 3;
    o->ClickWavIndex = 4;
    o->StoryShowIndex = 5;
    for (int i = 0; i < kOptionsScriptCount; ++i)
        o->ScriptIndexes[i] = static_cast<std::uint16_t>(i * 3);
    return o;
}

std::unique_ptr<Resource> FilledMap() {
    auto m = std::make_unique<MapResource>();
    m->SetResourceName("TOWN");
    m->UpExit = "NORTH";
    m->RightExit = "EAST";
    m->JoinScript = "ONJOIN";
    m->LookScript = "ONLOOK";
    m->UserData = Users(3);
    m->LeftExitIndex = 17;
    m->SayScriptIndex = 2;
    for (int c = 0; c < 50; ++c) {
        for (int r = 0; r < 50; ++r) {
            MapCell& cell = m->Cell(c, r);
            // Gives every cell its own number from 0 to 2499, such as 4 * 50 + 5 = 205 for cell
            // (4, 5), so a reader that mixes up columns and rows is noticed.
            cell.BgTile = static_cast<std::uint16_t>(c * 50 + r);
            cell.FgTile = static_cast<std::uint16_t>(r);
            cell.CeilingTile = static_cast<std::uint16_t>(c);
            // Keeps the low four bits, so the values run through all of 0 to 15.
            cell.Walls = static_cast<std::uint8_t>((c + r) & 15);
            // Uses sectors 0 to 2. Only sector 0 exists at this point; the two AddSector calls
            // below must stay, or cells would name sectors that the map lacks.
            cell.Sector = static_cast<std::uint8_t>(r % 3);
        }
    }
    m->Cell(4, 5).Attribute = 1;
    m->SetAttributeData(4, 5, {10, 20, 'T', 'O', 'W', 'N', 0});
    // The resolved bytes keep the two leading bytes of the attribute data and hold two bytes in
    // place of the name and its NUL. The cell at (9, 9) has no name, so both of its versions are
    // equal.
    m->SetResolvedData(4, 5, {10, 20, 1, 0});
    m->Cell(9, 9).Attribute = 6;
    m->SetAttributeData(9, 9, {200, 3, 1});
    m->SetResolvedData(9, 9, {200, 3, 1});
    MapSector* second = m->AddSector();
    second->Name = "Cave";
    second->Flags = MapSector::kIndoors | MapSector::kCeilingsDisappear;
    second->LightPercent = 30;
    second->Midi = "DARK";
    second->MidiIndex = 8;
    second->WalkScript = "STEP";
    second->WalkScriptIndex = 6;
    second->UserData = Users(5);
    // Left at its defaults apart from the name, so a filled sector is followed by a nearly empty
    // one.
    m->AddSector()->Name = "Deep";
    return m;
}

std::unique_ptr<Resource> FilledClass() {
    auto c = std::make_unique<ClassResource>();
    c->SetResourceName("WARRIOR");
    c->Name = "Warrior";
    c->Flags = ClassResource::kSelectable;
    c->MaleSprite = "WM";
    c->FemaleSprite = "WF";
    c->MaleSpriteIndex = 1;
    c->FemaleSpriteIndex = 2;
    // Exactly the longest description that the reader accepts, so the full length is covered in a
    // filled record as well.
    c->Description = std::string(1023, 'd');
    // The last number is positive in one skill and negative in the other, so its sign has to
    // survive.
    c->StartingSkills = {{"SWORD", 4, 3}, {"SHIELD", 5, -1}};
    // Four different values in a row, so that two fields read in the wrong order cannot cancel
    // out.
    c->LifePoints = 10;
    c->HitPoints = 11;
    c->EnergyPoints = 12;
    c->MagicPoints = 13;
    c->UserData = Users(7);
    return c;
}

std::unique_ptr<Resource> FilledSkill() {
    auto s = std::make_unique<SkillResource>();
    s->SetResourceName("HEAL");
    s->Name = "Heal";
    s->Flags = SkillResource::kTargetable;
    // Larger than 255, so the value is lost if it is ever stored in a single byte.
    s->Picture = 300;
    s->LookScript = "LOOK";
    s->ActivateScript = "ACT";
    s->LookScriptIndex = 1;
    s->ActivateScriptIndex = 2;
    s->UserData = Users(9);
    return s;
}

std::unique_ptr<Resource> FilledNpc() {
    auto n = std::make_unique<NpcResource>();
    n->SetResourceName("ORC");
    n->Name = "Orc";
    // Sets only the top bit of a byte, which a signed or narrower flag field could damage.
    n->Flags = 0x80;
    n->Sprite = "ORCPIC";
    n->SpriteIndex = 12;
    n->SeeScript = "SEE";
    n->RecvScript = "RECV";
    n->LookScript = "LOOK";
    n->DestroyScriptIndex = 1;
    n->RecvScriptIndex = 7;
    n->LifePoints = 1;
    n->HitPoints = 2;
    n->Sight = 3;
    n->Hearing = 4;
    n->UserData = Users(11);
    return n;
}

std::unique_ptr<Resource> FilledObject() {
    auto o = std::make_unique<ObjectResource>();
    o->SetResourceName("SWORD");
    o->Name = "Sword";
    o->Flags = ObjectResource::kStackable;
    // The largest value that fits in 16 bits.
    o->Picture = 65535;
    o->GetScript = "GET";
    o->DropScript = "DROP";
    o->GetScriptIndex = 4;
    o->SpawnScriptIndex = 0;
    o->UserData = Users(13);
    return o;
}

std::unique_ptr<Resource> FilledWav() {
    auto w = std::make_unique<WavResource>();
    w->SetResourceName("CLICK");
    w->FileName = "click.wav";
    return w;
}

std::unique_ptr<Resource> FilledMidi() {
    auto m = std::make_unique<MidiResource>();
    m->SetResourceName("DARK");
    m->FileName = "dark.mid";
    return m;
}

std::unique_ptr<Resource> FilledImage() {
    auto i = std::make_unique<ImageResource>();
    i->SetResourceName("TILES");
    i->ImageKind = ImageResource::kJpeg;
    i->FileName = "tiles.jpg";
    return i;
}

std::unique_ptr<Resource> FilledScripts() {
    auto s = std::make_unique<ScriptsResource>();
    s->SetResourceName("GAME_SCRIPTS");
    // The text has bare carriage returns as line ends, which must not be translated, and is far
    // longer than the 255 bytes allowed for other strings.
    s->SourceText = "SUB MAIN(A)\rEND SUB\r" + std::string(4000, 'x');
    s->Compiled.SetCode({0x90, 0xC3});
    s->Compiled.SetFunctions({{"MAIN", 1, 1, 0}});
    return s;
}

std::unique_ptr<Resource> FilledShow() {
    auto s = std::make_unique<ShowResource>();
    s->SetResourceName("INTRO");
    // Member 0 is the system member that a new show already has, so it is filled and not added.
    // The first action runs from 0 to 100 and the second starts at 100, which the reader accepts
    // as touching.
    s->Cast[0].Actions = {{5, 0, 100}, {9, 100, 10}};
    CastMember text;
    text.Name = "Title";
    text.CastKind = 2;
    text.Text = "Welcome\rto Tarn";
    // Again in order and touching: 10 + 4000 = 4010. An overlap here would make the reader refuse
    // the record, and the round trip would fail.
    text.Actions = {{0, 10, 4000}, {1, 4010, 20}};
    s->Cast.push_back(text);
    return s;
}

struct Filled {
    const char* Name;
    // Holds a function and not a record, because test parameters must be copyable and a unique_ptr
    // is not. Each test also gets a fresh record this way.
    std::function<std::unique_ptr<Resource>()> Make;
};

// The round trip runs only for the kinds listed here, so a new kind of record needs its own filler
// and an entry.
const Filled kFilled[] = {
    {"options", FilledOptions}, {"map", FilledMap},   {"class", FilledClass},
    {"skill", FilledSkill},     {"npc", FilledNpc},   {"object", FilledObject},
    {"wav", FilledWav},         {"midi", FilledMidi}, {"image", FilledImage},
    {"scripts", FilledScripts}, {"show", FilledShow},
};

class RoundTrip : public ::testing::TestWithParam<Filled> {};

// Writes the record, reads the bytes into an empty record of the same type and writes that one
// again. Equal bytes show that the reader restored whatever the writer stores in that form.
TEST_P(RoundTrip, EveryFormComesBackByteForByte) {
    const std::unique_ptr<Resource> original = GetParam().Make();
    for (Form form : {Form::Database, Form::Client, Form::Server}) {
        SCOPED_TRACE(static_cast<int>(form));
        const Bytes bytes = test::Serialized(*original, form);
        std::unique_ptr<Resource> copy = CreateResource(original->GetType());
        ASSERT_TRUE(test::Deserialized(*copy, bytes, form));
        EXPECT_EQ(test::Serialized(*copy, form), bytes);
        // The JSON text is compared for the database form only, because the other forms leave
        // fields out; a map read from the client form, for example, has no attribute data.
        if (form == Form::Database) {
            EXPECT_EQ(ResourceToJson(*copy), ResourceToJson(*original));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, RoundTrip, ::testing::ValuesIn(kFilled),
                         [](const auto& info) { return std::string(info.param.Name); });

// Looks at single fields by value. Equal bytes after a second write do not prove that a value
// landed in the right field, as a matching mistake in reader and writer would go unseen.
TEST(RoundTrip, FilledOptionsKeepTheirHiddenValues) {
    const auto original = FilledOptions();
    OptionsResource copy;
    ASSERT_TRUE(test::Deserialized(copy, test::Serialized(*original)));
    EXPECT_EQ(copy.ClientByte, 7);
    EXPECT_EQ(copy.ServerByte, 9);
    EXPECT_EQ(copy.ClientNumbers[2][5], -12345);
    ASSERT_EQ(copy.TileCount(), 3);
    EXPECT_EQ(copy.TileTable[1].Wav, "STEP");
    EXPECT_EQ(copy.TileTable[2].Blue, 252);
}

// A reader over the bytes of a record with one string made too long.
struct Limit {
    const char* Name;
    // Used for both writing and reading, so the bytes always suit the reader under test.
    Form ReaderForm;
    // Called once with MaxLength and once with one more. All else in the record must be valid and
    // the same both times, so that only the length can decide the result.
    std::function<std::unique_ptr<Resource>(std::size_t length)> Make;
    std::size_t MaxLength;
};

// Takes over the record and hands it back with a name of n letters, for the cases where the
// resource name itself is the long string.
std::unique_ptr<Resource> WithName(std::unique_ptr<Resource> r, std::size_t n) {
    r->SetResourceName(std::string(n, 'N'));
    return r;
}

// One string per entry, tested in the form named beside it. Class descriptions may have 1023
// bytes, the other strings here 255, and a limit holds for each form's reader separately, which is
// why some fields appear under several forms.
const Limit kLimits[] = {
    {"options_name", Form::Database,
     [](std::size_t n) { return WithName(std::make_unique<OptionsResource>(), n); }, 255},
    {"options_tile_wav", Form::Database,
     [](std::size_t n) {
         auto o = std::make_unique<OptionsResource>();
         o->ResizeTileTable(2);
         // The long string sits in the second entry, so the limit has to hold beyond the first
         // pass of the reader's loop.
         o->TileTable[1].Wav = std::string(n, 'w');
         return std::unique_ptr<Resource>(std::move(o));
     },
     255},
    {"options_client_game_id", Form::Client,
     [](std::size_t n) {
         auto o = std::make_unique<OptionsResource>();
         o->GameId = std::string(n, 'g');
         return std::unique_ptr<Resource>(std::move(o));
     },
     255},
    {"options_server_game_name", Form::Server,
     [](std::size_t n) {
         auto o = std::make_unique<OptionsResource>();
         o->GameName = std::string(n, 'g');
         return std::unique_ptr<Resource>(std::move(o));
     },
     255},
    {"map_exit", Form::Database,
     [](std::size_t n) {
         auto m = std::make_unique<MapResource>();
         m->RightExit = std::string(n, 'e');
         return std::unique_ptr<Resource>(std::move(m));
     },
     255},
    {"map_sector_script", Form::Database,
     [](std::size_t n) {
         auto m = std::make_unique<MapResource>();
         // A new map already has sector 0, so it can be used without adding one.
         m->Sectors[0]->LookScript = std::string(n, 's');
         return std::unique_ptr<Resource>(std::move(m));
     },
     255},
    {"map_client_sector_name", Form::Client,
     [](std::size_t n) {
         auto m = std::make_unique<MapResource>();
         m->Sectors[0]->Name = std::string(n, 's');
         return std::unique_ptr<Resource>(std::move(m));
     },
     255},
    {"map_server_sector_name", Form::Server,
     [](std::size_t n) {
         auto m = std::make_unique<MapResource>();
         m->Sectors[0]->Name = std::string(n, 's');
         return std::unique_ptr<Resource>(std::move(m));
     },
     255},
    {"class_description", Form::Database,
     [](std::size_t n) {
         auto c = std::make_unique<ClassResource>();
         c->Description = std::string(n, 'd');
         return std::unique_ptr<Resource>(std::move(c));
     },
     1023},
    {"class_client_description", Form::Client,
     [](std::size_t n) {
         auto c = std::make_unique<ClassResource>();
         c->Description = std::string(n, 'd');
         return std::unique_ptr<Resource>(std::move(c));
     },
     1023},
    {"class_skill_name", Form::Database,
     [](std::size_t n) {
         auto c = std::make_unique<ClassResource>();
         // A short name goes first and the long one second, so the check must cover later skills
         // too.
         c->StartingSkills = {{"A", 0, 1}, {std::string(n, 'k'), 0, 2}};
         return std::unique_ptr<Resource>(std::move(c));
     },
     255},
    {"class_server_name", Form::Server,
     [](std::size_t n) {
         auto c = std::make_unique<ClassResource>();
         c->Name = std::string(n, 'c');
         return std::unique_ptr<Resource>(std::move(c));
     },
     255},
    {"skill_script", Form::Database,
     [](std::size_t n) {
         auto s = std::make_unique<SkillResource>();
         s->ActivateScript = std::string(n, 'a');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"npc_sprite", Form::Database,
     [](std::size_t n) {
         auto s = std::make_unique<NpcResource>();
         s->Sprite = std::string(n, 'a');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"npc_client_name", Form::Client,
     [](std::size_t n) {
         auto s = std::make_unique<NpcResource>();
         s->Name = std::string(n, 'a');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"object_drop_script", Form::Database,
     [](std::size_t n) {
         auto s = std::make_unique<ObjectResource>();
         s->DropScript = std::string(n, 'a');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"object_server_name", Form::Server,
     [](std::size_t n) {
         auto s = std::make_unique<ObjectResource>();
         s->Name = std::string(n, 'a');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"image_file_name", Form::Database,
     [](std::size_t n) {
         auto s = std::make_unique<ImageResource>();
         s->FileName = std::string(n, 'f');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"wav_client_file_name", Form::Client,
     [](std::size_t n) {
         auto s = std::make_unique<WavResource>();
         s->FileName = std::string(n, 'f');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
    {"scripts_name", Form::Database,
     [](std::size_t n) { return WithName(std::make_unique<ScriptsResource>(), n); }, 255},
    {"show_member_text", Form::Database,
     [](std::size_t n) {
         auto s = std::make_unique<ShowResource>();
         // Uses the system member that the show already has, which keeps the cast valid and leaves
         // the text length as the only possible reason for a refusal.
         s->Cast[0].Text = std::string(n, 't');
         return std::unique_ptr<Resource>(std::move(s));
     },
     255},
};

class ReaderLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(ReaderLimit, AcceptsTheLimitAndRefusesOneMore) {
    const Limit& limit = GetParam();
    const auto atLimit = limit.Make(limit.MaxLength);
    // This works only if the writer stores the overlong string in full. If it cut the string to
    // the limit, the reader would have nothing to refuse.
    const auto over = limit.Make(limit.MaxLength + 1);
    auto reader = CreateResource(atLimit->GetType());
    EXPECT_TRUE(test::Deserialized(*reader, test::Serialized(*atLimit, limit.ReaderForm),
                                   limit.ReaderForm));
    // A new record replaces the one just read, so the refusal cannot depend on anything left over
    // from the first read.
    reader = CreateResource(atLimit->GetType());
    EXPECT_FALSE(
        test::Deserialized(*reader, test::Serialized(*over, limit.ReaderForm), limit.ReaderForm));
}

INSTANTIATE_TEST_SUITE_P(Strings, ReaderLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.Name); });

// The source text is the exception to the limits above: 100000 bytes come back whole. The record
// was never compiled, so it also shows that an empty function list can be read.
TEST(ReaderLimit, ScriptSourceHasNoLimit) {
    ScriptsResource scripts;
    scripts.SetResourceName("GAME_SCRIPTS");
    scripts.SourceText = std::string(100000, 'x');
    ScriptsResource copy;
    ASSERT_TRUE(test::Deserialized(copy, test::Serialized(scripts)));
    EXPECT_EQ(copy.SourceText, scripts.SourceText);
    EXPECT_EQ(copy.Compiled.FunctionCount(), 0);
}

}  // namespace
}  // namespace tarn
