// Each record's field list drives its database form and its text form: a
// record with random values serialises to the bytes a hand-written writer
// gives, reads back to the same bytes, and survives the text form; every text
// limit holds on both sides of every reader.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "database/records/byte_fields.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "database/records/resource_kind.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ByteBuilder;
using test::Bytes;

// Fills every field a record lists with random values within its limits.
class RandomFields {
public:
    // Every draw comes from the caller's generator, which must outlive this object. The fields are
    // visited in a fixed order, so one seed gives one record.
    explicit RandomFields(std::mt19937& random) : random_(random) {}

    // The fixed "R" keeps the name from being empty; it is 1 to 21 characters long.
    void Name(Resource& resource) { resource.SetResourceName("R" + RandomText(20)); }
    template <class T>
    void Number(const char*, T& value) {
        // The draw is cut to the field's width, so a signed field gets negative values too.
        value = static_cast<T>(random_());
    }
    template <class T, std::size_t N>
    void Numbers(const char* key, std::array<T, N>& values) {
        for (T& value : values) {
            // An array of arrays comes back here one level down until its elements are integers.
            if constexpr (std::is_integral_v<T>) {
                Number(key, value);
            } else {
                Numbers(key, value);
            }
        }
    }
    void Text(const char*, std::string& text, TextRule rule = kPlainText) {
        // The cap of 30 gives way to a shorter limit: with a MaxLength of 8 the text has 0 to 8
        // characters.
        text = RandomText(std::min<std::size_t>(rule.MaxLength, 30));
    }
    // The text is set every time, though perhaps to an empty one, so these records never hold a
    // null here.
    void NullableText(const char*, std::optional<std::string>& text) { text = RandomText(30); }
    void Source(const char*, std::optional<std::string>& text) { text = RandomText(300); }
    void Bytes(const char*, CellBytes& bytes) {
        // 0 to 11 bytes, so some cells have no data, some hold it in place (up to 7 bytes) and
        // some need an allocation.
        std::vector<std::uint8_t> data(random_() % 12);
        for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random_());
        bytes = data;
    }
    void Bytes(const char* key, CellDataSlot slot) {
        // A slot takes its bytes only through Store, so they are drawn into a local by the
        // overload above and then moved in.
        CellBytes bytes;
        Bytes(key, bytes);
        slot.Store(std::move(bytes));
    }
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>&, const std::array<Set*, Sets>& sets) {
        for (Set* set : sets) {
            for (std::string& label : *set) label = RandomText(30);
        }
    }
    template <class L>
    void List(const char*, L& list, ListRule rule) {
        // A new resource may already hold default items; dropping them makes the count below
        // exact. With a MinItems of 1 the list ends up with 2 to 4 items.
        list.clear();
        // At least one item, so that every nested kind is there to be read.
        const std::size_t count = rule.MinItems + 1 + random_() % 3;
        for (std::size_t i = 0; i < count; ++i) {
            auto& item = NewListItem(list);
            // The item's own class supplies its field list, and this same visitor walks it. A list
            // inside an item, such as a cast member's Actions, is therefore filled by the same
            // recursion.
            std::remove_cvref_t<decltype(item)>::Fields(item, *this);
        }
    }
    template <class CellAt>
    void Grid(const char*, int count, CellAt cellAt) {
        for (int i = 0; i < count; ++i) {
            // auto&& binds to whatever cellAt returns, a reference or a temporary, and the class
            // is taken from that with the reference stripped.
            auto&& cell = cellAt(i);
            std::remove_cvref_t<decltype(cell)>::Fields(cell, *this);
        }
    }

private:
    // Any single-byte character but NUL, which a stored text cannot hold.
    std::string RandomText(std::size_t longest) {
        std::string text(random_() % (longest + 1), ' ');
        // The remainder runs from 0 to 254, so the character runs from 1 to 255. Values above 127
        // make the text form carry bytes outside ASCII.
        for (char& c : text) c = static_cast<char>(1 + random_() % 255);
        return text;
    }

    std::mt19937& random_;
};

// A show's reader also wants its system member first and its actions in order.
void MakeShowReadable(ShowResource& show, std::mt19937& random) {
    for (std::size_t m = 0; m < show.Cast.size(); ++m) {
        // The first member gets kind 0 and the others 1 to 3, replacing the unrestricted byte that
        // the random fill left.
        show.Cast[m].CastKind = static_cast<std::uint8_t>(m == 0 ? 0 : 1 + random() % 3);
        std::uint32_t time = 0;
        for (CastAction& action : show.Cast[m].Actions) {
            // An action starts no earlier than the one before it ends. If the first starts at 40
            // and lasts 30, the second starts between 70 and 169. The small steps also keep the
            // sums far from overflowing 32 bits, which the filled-in values would not.
            action.Time = time + random() % 100;
            action.Length = ShowResource::kMinimumActionLength + random() % 100;
            time = action.Time + action.Length;
        }
    }
}

// Builds a resource of the given kind from the seed alone, so two calls with the same arguments
// give equal records. The kind and seed in a failure's trace are enough to make the record again,
// and the limit test relies on getting the same texts at every step.
std::unique_ptr<Resource> RandomResource(ResourceType type, unsigned seed) {
    std::mt19937 random(seed);
    std::unique_ptr<Resource> resource = CreateResource(type);
    RandomFields fill(random);
    switch (type) {
// Fields is a static member of each concrete class, so the base reference must be cast to the
// class that CreateResource made. For TARN_FILL(Class, ClassResource) the label becomes
// ResourceType::Class, because a substituted argument is not replaced a second time.
#define TARN_FILL(Kind, Class)                               \
    case ResourceType::Kind:                                 \
        Class::Fields(static_cast<Class&>(*resource), fill); \
        break;
        TARN_FILL(Map, MapResource)
        TARN_FILL(Object, ObjectResource)
        TARN_FILL(Npc, NpcResource)
        TARN_FILL(Scripts, ScriptsResource)
        TARN_FILL(Options, OptionsResource)
        TARN_FILL(Class, ClassResource)
        TARN_FILL(Wav, WavResource)
        TARN_FILL(Midi, MidiResource)
        TARN_FILL(Image, ImageResource)
        TARN_FILL(Skill, SkillResource)
        TARN_FILL(Show, ShowResource)
#undef TARN_FILL
    }
    // This has to follow the fill, which decides how many members and actions there are and would
    // overwrite the times set here.
    if (type == ResourceType::Show) MakeShowReadable(static_cast<ShowResource&>(*resource), random);
    return resource;
}

// The database forms written out by hand, field by field, as the file
// format lays them down.
ByteBuilder& UserData(ByteBuilder& b, const std::array<std::int32_t, 6>& values) {
    // The cast keeps the bit pattern, so -1 is written as 0xFFFFFFFF.
    for (std::int32_t v : values) b.U32(static_cast<std::uint32_t>(v));
    return b;
}

Bytes MapBytes(const Resource& r) {
    const auto& m = static_cast<const MapResource&>(r);
    ByteBuilder b;
    b.Str(m.ResourceName());
    for (const std::string* s : {&m.JoinScript, &m.PartScript, &m.WhisperScript, &m.SayScript,
                                 &m.YellScript, &m.EmoteScript, &m.WalkScript, &m.LookScript,
                                 &m.UpExit, &m.DownExit, &m.LeftExit, &m.RightExit})
        b.Str(*s);
    UserData(b, m.UserData);
    // Cells are stored row by row: (1, 0) follows (0, 0), and (0, 1) comes only after all the
    // columns of row 0.
    for (int row = 0; row < MapResource::kRows; ++row) {
        for (int column = 0; column < MapResource::kColumns; ++column) {
            const MapCell& c = m.Cell(column, row);
            b.U16(c.BgTile).U16(c.FgTile).U16(c.GroundTile).U16(c.CeilingTile);
            const CellBytes& data = m.AttributeData(column, row);
            // A cell is four 16-bit tiles and four bytes, 12 in all, followed by its data. The
            // twelfth byte is the data's length, so a cell without data ends there and one with 3
            // bytes takes 15.
            b.U8(c.Sector).U8(c.Walls).U8(c.Attribute).U8(data.size());
            b.Raw(data.ToVector());
        }
    }
    // The sector count is a single byte between the grid and the first sector.
    b.U8(m.SectorCount());
    for (const auto& s : m.Sectors) {
        b.Str(s->Name).U8(s->Flags).U8(s->LightPercent);
        UserData(b, s->UserData);
        for (const std::string* t :
             {&s->Midi, &s->JoinScript, &s->PartScript, &s->WhisperScript, &s->SayScript,
              &s->YellScript, &s->EmoteScript, &s->WalkScript, &s->LookScript})
            b.Str(*t);
    }
    return b.Get();
}

Bytes ObjectBytes(const Resource& r) {
    const auto& o = static_cast<const ObjectResource&>(r);
    ByteBuilder b;
    b.Str(o.ResourceName()).Str(o.Name).U16(o.Picture).U8(o.Flags);
    for (const std::string* s : {&o.SpawnScript, &o.DestroyScript, &o.LookScript, &o.ActivateScript,
                                 &o.DeactivateScript, &o.GetScript, &o.DropScript})
        b.Str(*s);
    return UserData(b, o.UserData).Get();
}

Bytes NpcBytes(const Resource& r) {
    const auto& n = static_cast<const NpcResource&>(r);
    ByteBuilder b;
    b.Str(n.ResourceName()).Str(n.Name).U8(n.Flags);
    for (const std::string* s :
         {&n.Sprite, &n.DestroyScript, &n.SeeScript, &n.DieScript, &n.SpawnScript, &n.AttackScript,
          &n.HearScript, &n.RecvScript, &n.LookScript})
        b.Str(*s);
    b.U8(n.LifePoints).U8(n.HitPoints).U8(n.Sight).U8(n.Hearing);
    return UserData(b, n.UserData).Get();
}

Bytes ScriptsBytes(const Resource& r) {
    const auto& s = static_cast<const ScriptsResource&>(r);
    // A null source is written as an empty text, so the bytes cannot tell the two apart.
    return ByteBuilder().Str(s.ResourceName()).Str(s.SourceText.value_or("")).Get();
}

Bytes OptionsBytes(const Resource& r) {
    const auto& o = static_cast<const OptionsResource&>(r);
    ByteBuilder b;
    b.Str(o.ResourceName()).Str(o.GameName).Str(o.GameId).Str(o.ServerIp);
    b.U8(o.ClientByte).U8(o.ServerByte);
    for (const auto& group : o.ClientNumbers) UserData(b, group);
    for (const std::string* s : {&o.ClickWav, &o.TileImage, &o.ControlImage, &o.ScreenImage,
                                 &o.FormImage, &o.ObjectImage, &o.CursorImage, &o.SkillImage})
        b.Str(*s);
    for (const std::string& s : o.ScriptNames) b.Str(s);
    b.Str(o.IntroShow).Str(o.CreditsShow).Str(o.StoryShow);
    // Labels are interleaved: label 0 of all six sets, then label 1 of all six, and so on. The
    // visitors above go through one set at a time, so the order here cannot be read off them.
    for (int i = 0; i < OptionsResource::kUserLabelCount; ++i) {
        for (const auto* labels : {&o.ObjectUserLabels, &o.NpcUserLabels, &o.SkillUserLabels,
                                   &o.ClassUserLabels, &o.MapUserLabels, &o.SectorUserLabels})
            b.Str((*labels)[i]);
    }
    b.U16(o.TileCount());
    for (const TileEntry& t : o.TileTable) b.Str(t.Wav).U8(t.Red).U8(t.Green).U8(t.Blue);
    return b.Get();
}

Bytes ClassBytes(const Resource& r) {
    const auto& c = static_cast<const ClassResource&>(r);
    ByteBuilder b;
    b.Str(c.ResourceName()).Str(c.Name).Str(c.MaleSprite).Str(c.FemaleSprite).Str(c.Description);
    b.U8(c.Flags).U8(c.LifePoints).U8(c.HitPoints).U8(c.EnergyPoints).U8(c.MagicPoints);
    UserData(b, c.UserData).U16(c.StartingSkills.size());
    for (const StartingSkill& s : c.StartingSkills)
        b.Str(s.Skill).U32(static_cast<std::uint32_t>(s.Level));
    return b.Get();
}

Bytes SoundBytes(const Resource& r) {
    const auto& m = static_cast<const MediaResource&>(r);
    return ByteBuilder().Str(m.ResourceName()).Str(m.FileName.value_or("")).Get();
}

Bytes ImageBytes(const Resource& r) {
    const auto& i = static_cast<const ImageResource&>(r);
    // The kind byte comes before the resource name; the other forms here all start with the name.
    return ByteBuilder().U8(i.ImageKind).Str(i.ResourceName()).Str(i.FileName.value_or("")).Get();
}

Bytes SkillBytes(const Resource& r) {
    const auto& s = static_cast<const SkillResource&>(r);
    ByteBuilder b;
    b.Str(s.ResourceName()).Str(s.Name).U16(s.Picture).U8(s.Flags);
    b.Str(s.LookScript).Str(s.ActivateScript);
    return UserData(b, s.UserData).Get();
}

Bytes ShowBytes(const Resource& r) {
    const auto& s = static_cast<const ShowResource&>(r);
    ByteBuilder b;
    // Both counts in a show are 16-bit, and each member's actions directly follow that member,
    // ahead of the next one.
    b.Str(s.ResourceName()).U16(s.Cast.size());
    for (const CastMember& m : s.Cast) {
        b.Str(m.Name).U8(m.CastKind).Str(m.Image).Str(m.Text).U8(m.Intensity).U8(m.Falloff);
        b.U16(m.Actions.size());
        for (const CastAction& a : m.Actions) b.U8(a.ActionType).U32(a.Time).U32(a.Length);
    }
    return b.Get();
}

// The expected writer of each kind. Wav and Midi share one because both are just a name and a file
// name.
const std::map<ResourceType, std::function<Bytes(const Resource&)>> kHandWritten = {
    {ResourceType::Map, MapBytes},         {ResourceType::Object, ObjectBytes},
    {ResourceType::Npc, NpcBytes},         {ResourceType::Scripts, ScriptsBytes},
    {ResourceType::Options, OptionsBytes}, {ResourceType::Class, ClassBytes},
    {ResourceType::Wav, SoundBytes},       {ResourceType::Midi, SoundBytes},
    {ResourceType::Image, ImageBytes},     {ResourceType::Skill, SkillBytes},
    {ResourceType::Show, ShowBytes},
};

constexpr unsigned kSeeds = 12;

TEST(FieldList, EveryKindSerialisesToItsHandWrittenBytesAndReadsThemBack) {
    // Stops at once when a kind is added without a writer here, rather than letting at() throw in
    // the loop below.
    ASSERT_EQ(ResourceKinds().size(), kHandWritten.size());
    for (const ResourceKind& kind : ResourceKinds()) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(kind.Word) + " seed " + std::to_string(seed));
            const std::unique_ptr<Resource> resource = RandomResource(kind.Type, seed);
            const Bytes bytes = test::Serialized(*resource);
            // A writer and a reader driven by one field list would agree even if that list had two
            // fields swapped. Only this comparison with independent code catches that; the round
            // trip below then shows that the reader follows the same layout.
            ASSERT_EQ(bytes, kHandWritten.at(kind.Type)(*resource));
            const std::unique_ptr<Resource> back = CreateResource(kind.Type);
            ASSERT_TRUE(test::Deserialized(*back, bytes));
            ASSERT_EQ(test::Serialized(*back), bytes);
        }
    }
}

TEST(FieldList, EveryKindSurvivesTheTextForm) {
    for (const ResourceKind& kind : ResourceKinds()) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(kind.Word) + " seed " + std::to_string(seed));
            const std::unique_ptr<Resource> resource = RandomResource(kind.Type, seed);
            DatabaseJsonReader reader;
            // "r" is the place the reader's error messages start from.
            const std::unique_ptr<Resource> back =
                reader.ReadResource(ResourceToJson(*resource), "r");
            ASSERT_NE(back, nullptr) << reader.Error();
            // Records are compared through their database bytes, which the test above ties to the
            // hand-written form.
            ASSERT_EQ(test::Serialized(*back), test::Serialized(*resource));
        }
    }
}

// Sets text field number Target (in field-list order, nested lists included)
// to Length characters, and says what that field's limit is.
class LongText {
public:
    LongText(int target, std::size_t extra) : target_(target), extra_(extra) {}

    // The number of texts visited so far, hit or not. After a full visit, a target below this
    // number was found; Limit() stays 0 if it was not.
    int Seen() const { return seen_; }
    std::size_t Limit() const { return limit_; }

    void Name(Resource& resource) {
        std::string name;
        // The name can only be changed through its setter, so Hit works on a scratch string.
        // Without the check, a miss would replace the name with that empty string.
        if (Hit(Resource::kMaxStringLength, name)) resource.SetResourceName(name);
    }
    template <class T>
    void Number(const char*, T&) {}
    template <class T, std::size_t N>
    void Numbers(const char*, std::array<T, N>&) {}
    void Text(const char*, std::string& text, TextRule rule = kPlainText) {
        Hit(rule.MaxLength, text);
    }
    void NullableText(const char*, std::optional<std::string>& text) {
        std::string value;
        // A miss leaves the field as it was, including a null.
        if (Hit(Resource::kMaxStringLength, value)) text = value;
    }
    void Source(const char*, std::optional<std::string>&) {}  // no limit
    void Bytes(const char*, CellBytes&) {}                    // a one-byte length cannot say more
    void Bytes(const char*, CellDataSlot) {}
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>&, const std::array<Set*, Sets>& sets) {
        for (Set* set : sets) {
            for (std::string& label : *set) Hit(Resource::kMaxStringLength, label);
        }
    }
    template <class L>
    void List(const char*, L& list, ListRule) {
        for (auto& entry : list) {
            // ListItem gives the item itself, so lists of values and lists of pointers are walked
            // alike.
            auto& item = ListItem(entry);
            std::remove_cvref_t<decltype(item)>::Fields(item, *this);
        }
    }
    template <class CellAt>
    void Grid(const char*, int, CellAt) {}  // cells hold no text

private:
    bool Hit(std::size_t limit, std::string& text) {
        // The count goes up on a miss as well, which is what numbers the fields. With a target of
        // 2 the first two texts pass by, the third is changed, and no later one can match.
        if (seen_++ != target_) return false;
        limit_ = limit;
        text.assign(limit + extra_, 'x');
        return true;
    }

    int target_;
    std::size_t extra_;
    int seen_ = 0;
    std::size_t limit_ = 0;
};

// Applies visitor to the fields of resource, whatever its kind.
template <class Visitor>
void VisitFields(Resource& resource, Visitor& visitor) {
    switch (resource.GetType()) {
#define TARN_VISIT(Kind, Class)                                \
    case ResourceType::Kind:                                   \
        Class::Fields(static_cast<Class&>(resource), visitor); \
        break;
        TARN_VISIT(Map, MapResource)
        TARN_VISIT(Object, ObjectResource)
        TARN_VISIT(Npc, NpcResource)
        TARN_VISIT(Scripts, ScriptsResource)
        TARN_VISIT(Options, OptionsResource)
        TARN_VISIT(Class, ClassResource)
        TARN_VISIT(Wav, WavResource)
        TARN_VISIT(Midi, MidiResource)
        TARN_VISIT(Image, ImageResource)
        TARN_VISIT(Skill, SkillResource)
        TARN_VISIT(Show, ShowResource)
#undef TARN_VISIT
    }
}

// Every text at its limit is written, read back by the byte reader and by
// the text form; one past it both readers refuse.
TEST(FieldList, EveryTextLimitHoldsInBothReaders) {
    for (const ResourceKind& kind : ResourceKinds()) {
        // The number of texts in a kind is not known beforehand, so targets rise until one finds
        // nothing. With 5 texts, targets 0 to 4 are tested and 5 ends the loop.
        for (int target = 0;; ++target) {
            bool more = false;
            for (std::size_t extra : {0u, 1u}) {
                SCOPED_TRACE(std::string(kind.Word) + " text " + std::to_string(target) + " +" +
                             std::to_string(extra));
                // Built afresh from the same seed each time, so the probed text is the only one
                // changed and the numbering of fields stays the same between targets.
                const std::unique_ptr<Resource> resource = RandomResource(kind.Type, 7);
                LongText probe(target, extra);
                VisitFields(*resource, probe);
                more = target < probe.Seen();
                // Leaves before the checks, since a record in which nothing was lengthened would
                // be read successfully and fail the refusal checks.
                if (!more) break;
                const Bytes bytes = test::Serialized(*resource);
                const std::unique_ptr<Resource> back = CreateResource(kind.Type);
                DatabaseJsonReader reader;
                const bool read = reader.ReadResource(ResourceToJson(*resource), "r") != nullptr;
                if (extra == 0) {
                    ASSERT_TRUE(test::Deserialized(*back, bytes));
                    ASSERT_EQ(test::Serialized(*back), bytes);
                    ASSERT_TRUE(read) << reader.Error();
                } else {
                    // The overlong text is still written out; it is the readers that must refuse
                    // it.
                    ASSERT_FALSE(test::Deserialized(*back, bytes));
                    ASSERT_FALSE(read);
                    const std::string why =
                        "longer than " + std::to_string(probe.Limit()) + " characters";
                    // Only the end of the message is compared, because it starts with the place of
                    // the field, which differs for each target.
                    ASSERT_EQ(reader.Error().substr(reader.Error().size() - why.size()), why)
                        << reader.Error();
                }
            }
            if (!more) break;
        }
    }
}

// Every object inside a resource's text form, at any depth, refuses a key
// its field list does not name.
TEST(FieldList, EveryNestedObjectRefusesAnUnknownField) {
    using Json = nlohmann::ordered_json;
    // Objects found, by kind and path with the item numbers left out.
    std::set<std::string> found;
    for (const ResourceKind& kind : ResourceKinds()) {
        // The random fill puts at least one item in every list, so the walk below finds an example
        // of each nested object.
        const std::unique_ptr<Resource> resource = RandomResource(kind.Type, 3);
        const Json whole = ResourceToJson(*resource);
        // The first object of each path: (pointer, place, pattern).
        std::vector<std::tuple<Json::json_pointer, std::string, std::string>> objects;
        // A std::function, because the lambda calls itself by name. It carries three spellings of
        // one path: for a show's first action the pointer is /Cast/0/Actions/0, the place
        // r.Cast[0].Actions[0] and the pattern show.Cast[].Actions[].
        std::function<void(const Json&, Json::json_pointer, std::string, std::string)> walk =
            [&](const Json& value, Json::json_pointer at, std::string place, std::string pattern) {
                if (value.is_object()) {
                    objects.emplace_back(at, place, pattern);
                    for (const auto& [key, item] : value.items())
                        walk(item, at / key, place + "." + key, pattern + "." + key);
                } else if (value.is_array() && !value.empty()) {
                    // Items of one list share a field list, so the first stands for all. Trying
                    // each of a map's 2500 cells would mean reading the whole map again for every
                    // one.
                    walk(value[0], at / 0, place + "[0]", pattern + "[]");
                }
            };
        walk(whole, Json::json_pointer(), "r", std::string(kind.Word));
        for (const auto& [at, place, pattern] : objects) {
            SCOPED_TRACE(pattern);
            found.insert(pattern);
            // Each try starts from an unchanged copy, so just one object has the extra key.
            Json changed = whole;
            changed[at]["Unexpected"] = 0;
            DatabaseJsonReader reader;
            EXPECT_EQ(reader.ReadResource(changed, "r"), nullptr);
            // The full message is compared, which shows that the reader refused this key in this
            // object and did not stop at something else.
            EXPECT_EQ(reader.Error(), place + ".Unexpected: unknown field");
        }
    }
    // Every kind at its top level and every nested object kind was tried.
    const std::set<std::string> expected = {"map",
                                            "map.Cells[]",
                                            "map.Sectors[]",
                                            "object",
                                            "npc",
                                            "scripts",
                                            "options",
                                            "options.TileTable[]",
                                            "class",
                                            "class.StartingSkills[]",
                                            "wav",
                                            "midi",
                                            "image",
                                            "skill",
                                            "show",
                                            "show.Cast[]",
                                            "show.Cast[].Actions[]"};
    // Equality works both ways: a listed object that the walk missed fails, and so does a new
    // nested object not yet listed.
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace tarn
