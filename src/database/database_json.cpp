/*
 * Turns a whole database, or one resource of it, into an ordered JSON tree. DatabaseToJson walks
 * the resources in the order the database holds them and hands each to ResourceToJson, which
 * writes the keys common to all types and then picks a helper by resource type to append the
 * fields of that type. The helpers fill the caller's object in place. Since ordered_json keeps
 * insertion order, the order of the assignments is the order of the keys in the output. Stored
 * text passes through Text or OptionalText on its way into the tree, and the resources themselves
 * are not changed.
 */
#include "database/database_json.h"

#include <string>

#include "database/class_resource.h"
#include "database/map_resource.h"
#include "database/media_resource.h"
#include "database/npc_resource.h"
#include "database/object_resource.h"
#include "database/options_resource.h"
#include "database/scripts_resource.h"
#include "database/show_resource.h"
#include "database/skill_resource.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// Stored text is single-byte; JSON wants UTF-8. Latin-1 maps each byte to one
// code point, so nothing is lost or replaced.
std::string Utf8(const std::string& text) {
    // ASCII text keeps its length, so the reserve is exact for it. Each byte from 0x80 up becomes
    // two, and the string grows past the reserve when it has to.
    std::string out;
    out.reserve(text.size());
    // The loop variable must be unsigned. Where plain char is signed, a byte such as 0xE9 would be
    // negative, pass the test below 0x80 and go out unconverted, and the JSON library throws by
    // default when it dumps invalid UTF-8.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two-byte form: the top two bits go into the lead byte, the low six into the second.
            // For 0xE9, the shift gives 3 and so 0xC3, and the mask gives 0x29 and so 0xA9. A byte
            // ends at 0xFF, so no longer form is needed.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Stored text has to enter the tree through here or OptionalText; assigning the std::string
// directly would also compile but would skip the conversion.
Json Text(const std::string& text) {
    return Utf8(text);
}

// An absent value becomes null and an empty string stays "", so the two remain distinct in the
// JSON. Both branches are spelled as Json because the conditional operator needs one common type.
Json OptionalText(const std::optional<std::string>& text) {
    return text ? Json(Utf8(*text)) : Json(nullptr);
}

// Two lowercase digits per byte, high half first and without separators: the bytes 0x3F, 0xA0 give
// "3fa0". No bytes give an empty string. HexBytes in the JSON reader depends on this digit order.
std::string Hex(const CellBytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The array has six numbers even when they are zero, because the reader asks for exactly six.
Json UserData(const std::array<std::int32_t, 6>& values) {
    Json array = Json::array();
    for (std::int32_t v : values) array.push_back(v);
    return array;
}

// Empty labels are written too. A label is known only by its position, so leaving one out would
// shift those after it and break the fixed length the reader requires.
Json Labels(const OptionsResource::UserLabels& labels) {
    Json array = Json::array();
    for (const std::string& label : labels) array.push_back(Text(label));
    return array;
}

// A key added, renamed or removed here needs the same change in ReadOptions, which looks each
// value up by its name.
void Options(const OptionsResource& o, Json& j) {
    j["GameName"] = Text(o.GameName);
    j["GameId"] = Text(o.GameId);
    j["ServerIp"] = Text(o.ServerIp);
    j["ClientByte"] = o.ClientByte;
    j["ServerByte"] = o.ServerByte;
    Json numbers = Json::array();
    // Nested arrays keep the grouping: the outer one has an entry per group, the inner one the
    // numbers of that group. The reader expects four groups of six.
    for (const auto& group : o.ClientNumbers) {
        Json g = Json::array();
        for (std::int32_t n : group) g.push_back(n);
        numbers.push_back(std::move(g));
    }
    j["ClientNumbers"] = std::move(numbers);
    j["ClickWav"] = Text(o.ClickWav);
    j["TileImage"] = Text(o.TileImage);
    j["ControlImage"] = Text(o.ControlImage);
    j["ScreenImage"] = Text(o.ScreenImage);
    j["FormImage"] = Text(o.FormImage);
    j["ObjectImage"] = Text(o.ObjectImage);
    j["CursorImage"] = Text(o.CursorImage);
    j["SkillImage"] = Text(o.SkillImage);
    // The script keys come from the OptionsScripts table, and the index into that table is also
    // the index into ScriptNames. The reader walks the same table, so both sides follow a change
    // to it.
    for (int i = 0; i < kOptionsScriptCount; ++i) {
        j[OptionsScripts()[i].Field] = Text(o.ScriptNames[i]);
    }
    j["IntroShow"] = Text(o.IntroShow);
    j["CreditsShow"] = Text(o.CreditsShow);
    j["StoryShow"] = Text(o.StoryShow);
    j["ObjectUserLabels"] = Labels(o.ObjectUserLabels);
    j["NpcUserLabels"] = Labels(o.NpcUserLabels);
    j["SkillUserLabels"] = Labels(o.SkillUserLabels);
    j["ClassUserLabels"] = Labels(o.ClassUserLabels);
    j["MapUserLabels"] = Labels(o.MapUserLabels);
    j["SectorUserLabels"] = Labels(o.SectorUserLabels);
    Json tiles = Json::array();
    for (const TileEntry& t : o.TileTable) {
        // The library turns a braced list into an object when each element is a pair that starts
        // with a string, which is why the records in these helpers can be written this way.
        tiles.push_back(
            Json{{"Wav", Text(t.Wav)}, {"Red", t.Red}, {"Green", t.Green}, {"Blue", t.Blue}});
    }
    j["TileTable"] = std::move(tiles);
}

// Writes the map's own scripts, exits and user data, then the cells as one flat array, then the
// sectors.
void Map(const MapResource& m, Json& j) {
    j["JoinScript"] = Text(m.JoinScript);
    j["PartScript"] = Text(m.PartScript);
    j["WhisperScript"] = Text(m.WhisperScript);
    j["SayScript"] = Text(m.SayScript);
    j["YellScript"] = Text(m.YellScript);
    j["EmoteScript"] = Text(m.EmoteScript);
    j["WalkScript"] = Text(m.WalkScript);
    j["LookScript"] = Text(m.LookScript);
    j["UpExit"] = Text(m.UpExit);
    j["DownExit"] = Text(m.DownExit);
    j["LeftExit"] = Text(m.LeftExit);
    j["RightExit"] = Text(m.RightExit);
    j["UserData"] = UserData(m.UserData);
    // Cells in stored order: row by row, each row from left to right.
    Json cells = Json::array();
    for (int row = 0; row < MapResource::kRows; ++row) {
        for (int column = 0; column < MapResource::kColumns; ++column) {
            // Cell takes the column first, although the row is the outer loop. The cell at column
            // 3 of row 2 therefore lands at index 2 * kColumns + 3, and the reader recovers both
            // numbers from that index alone. Swapping the loops would transpose the map.
            const MapCell& c = m.Cell(column, row);
            cells.push_back(Json{{"BgTile", c.BgTile},
                                 {"FgTile", c.FgTile},
                                 {"GroundTile", c.GroundTile},
                                 {"CeilingTile", c.CeilingTile},
                                 {"Sector", c.Sector},
                                 {"Walls", c.Walls},
                                 {"Attribute", c.Attribute},
                                 {"AttributeData", Hex(c.AttributeData)}});
        }
    }
    j["Cells"] = std::move(cells);
    Json sectors = Json::array();
    // Sectors are held through pointers, hence the arrow. They go out in list order, and the
    // reader adds them back in that same order.
    for (const auto& s : m.Sectors) {
        sectors.push_back(Json{{"Name", Text(s->Name)},
                               {"Flags", s->Flags},
                               {"LightPercent", s->LightPercent},
                               {"UserData", UserData(s->UserData)},
                               {"Midi", Text(s->Midi)},
                               {"JoinScript", Text(s->JoinScript)},
                               {"PartScript", Text(s->PartScript)},
                               {"WhisperScript", Text(s->WhisperScript)},
                               {"SayScript", Text(s->SayScript)},
                               {"YellScript", Text(s->YellScript)},
                               {"EmoteScript", Text(s->EmoteScript)},
                               {"WalkScript", Text(s->WalkScript)},
                               {"LookScript", Text(s->LookScript)}});
    }
    j["Sectors"] = std::move(sectors);
}

void Class(const ClassResource& c, Json& j) {
    j["Name"] = Text(c.Name);
    j["MaleSprite"] = Text(c.MaleSprite);
    j["FemaleSprite"] = Text(c.FemaleSprite);
    j["Description"] = Text(c.Description);
    j["Flags"] = c.Flags;
    j["LifePoints"] = c.LifePoints;
    j["HitPoints"] = c.HitPoints;
    j["EnergyPoints"] = c.EnergyPoints;
    j["MagicPoints"] = c.MagicPoints;
    j["UserData"] = UserData(c.UserData);
    // Starts as an explicit array, so that a class without starting skills gives [] and not the
    // null a default Json would hold.
    Json skills = Json::array();
    for (const StartingSkill& s : c.StartingSkills) {
        skills.push_back(Json{{"Skill", Text(s.Skill)}, {"Level", s.Level}});
    }
    j["StartingSkills"] = std::move(skills);
}

void Skill(const SkillResource& s, Json& j) {
    j["Name"] = Text(s.Name);
    j["Picture"] = s.Picture;
    j["Flags"] = s.Flags;
    j["LookScript"] = Text(s.LookScript);
    j["ActivateScript"] = Text(s.ActivateScript);
    j["UserData"] = UserData(s.UserData);
}

void Npc(const NpcResource& n, Json& j) {
    j["Name"] = Text(n.Name);
    j["Flags"] = n.Flags;
    j["Sprite"] = Text(n.Sprite);
    j["DestroyScript"] = Text(n.DestroyScript);
    j["SeeScript"] = Text(n.SeeScript);
    j["DieScript"] = Text(n.DieScript);
    j["SpawnScript"] = Text(n.SpawnScript);
    j["AttackScript"] = Text(n.AttackScript);
    j["HearScript"] = Text(n.HearScript);
    j["RecvScript"] = Text(n.RecvScript);
    j["LookScript"] = Text(n.LookScript);
    j["LifePoints"] = n.LifePoints;
    j["HitPoints"] = n.HitPoints;
    j["Sight"] = n.Sight;
    j["Hearing"] = n.Hearing;
    j["UserData"] = UserData(n.UserData);
}

void Object(const ObjectResource& o, Json& j) {
    j["Name"] = Text(o.Name);
    j["Picture"] = o.Picture;
    j["Flags"] = o.Flags;
    j["SpawnScript"] = Text(o.SpawnScript);
    j["DestroyScript"] = Text(o.DestroyScript);
    j["LookScript"] = Text(o.LookScript);
    j["ActivateScript"] = Text(o.ActivateScript);
    j["DeactivateScript"] = Text(o.DeactivateScript);
    j["GetScript"] = Text(o.GetScript);
    j["DropScript"] = Text(o.DropScript);
    j["UserData"] = UserData(o.UserData);
}

// A show is its cast: one object per member in list order, each with its own nested array of
// actions. Order matters at both levels, since the reader checks the first member's kind and
// compares each action with the one before it.
void Show(const ShowResource& s, Json& j) {
    Json cast = Json::array();
    for (const CastMember& m : s.Cast) {
        Json actions = Json::array();
        for (const CastAction& a : m.Actions) {
            actions.push_back(
                Json{{"ActionType", a.ActionType}, {"Time", a.Time}, {"Length", a.Length}});
        }
        // The finished actions array is moved into the member, which saves copying it. The
        // variable is declared inside the loop, so the next member starts with a new array.
        cast.push_back(Json{{"Name", Text(m.Name)},
                            {"CastKind", m.CastKind},
                            {"Image", Text(m.Image)},
                            {"Text", Text(m.Text)},
                            {"Intensity", m.Intensity},
                            {"Falloff", m.Falloff},
                            {"Actions", std::move(actions)}});
    }
    j["Cast"] = std::move(cast);
}

}  // namespace

// Type, Index and ResourceName come first for every resource. The reader needs Type before it can
// tell which other fields to expect.
Json ResourceToJson(const Resource& resource) {
    // A default Json is null and turns into an object at the first assignment by key, so the
    // helpers can start assigning at once.
    Json j;
    j["Type"] = std::string(ResourceTypeWord(resource.GetType()));
    j["Index"] = resource.Index;
    j["ResourceName"] = Text(resource.ResourceName());
    // Each static_cast trusts GetType to name the object's real class; nothing checks it at run
    // time. There is no default branch, so a type without a case would be written with just the
    // three common keys. A new resource type needs a case here and in ReadFields.
    switch (resource.GetType()) {
        case ResourceType::Map:
            Map(static_cast<const MapResource&>(resource), j);
            break;
        case ResourceType::Object:
            Object(static_cast<const ObjectResource&>(resource), j);
            break;
        case ResourceType::Npc:
            Npc(static_cast<const NpcResource&>(resource), j);
            break;
        case ResourceType::Scripts:
            j["SourceText"] =
                OptionalText(static_cast<const ScriptsResource&>(resource).SourceText);
            break;
        case ResourceType::Options:
            Options(static_cast<const OptionsResource&>(resource), j);
            break;
        case ResourceType::Class:
            Class(static_cast<const ClassResource&>(resource), j);
            break;
        // Both sound types use the MediaResource class and differ here only in the Type word
        // already written.
        case ResourceType::Wav:
        case ResourceType::Midi:
            j["FileName"] = OptionalText(static_cast<const MediaResource&>(resource).FileName);
            break;
        case ResourceType::Image: {
            const auto& image = static_cast<const ImageResource&>(resource);
            j["ImageKind"] = image.ImageKind;
            j["FileName"] = OptionalText(image.FileName);
            break;
        }
        case ResourceType::Skill:
            Skill(static_cast<const SkillResource&>(resource), j);
            break;
        case ResourceType::Show:
            Show(static_cast<const ShowResource&>(resource), j);
            break;
    }
    return j;
}

// The two header values come first, then the resources in an array whose order is that of the
// database. An empty database gives an empty array.
Json DatabaseToJson(const GameDatabase& database) {
    Json j;
    j["Reserved"] = database.Reserved;
    j["IndexCounter"] = database.IndexCounter;
    Json resources = Json::array();
    for (const auto& resource : database.Resources())
        resources.push_back(ResourceToJson(*resource));
    j["Resources"] = std::move(resources);
    return j;
}

}  // namespace tarn
