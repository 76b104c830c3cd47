/*
 * Builds a database from the JSON tree that the dump produces, checking it as it goes.
 * ReadDatabase takes the header values, then has ReadResource build each record and AddResource
 * check its name and put it into the database. Inside ReadResource, ReadFields picks the function
 * for the resource type, and the finished record is serialized and read back as a test. Problems
 * go with their place in the document into one error list, errors_, shared by all the helpers;
 * loops stop once it has failed, and ReadDatabase then leaves a cleared database and returns
 * false.
 */
#include "database/database_json_reader.h"

#include <array>

#include "database/class_resource.h"
#include "database/map_resource.h"
#include "database/media_resource.h"
#include "database/npc_resource.h"
#include "database/object_resource.h"
#include "database/options_resource.h"
#include "database/resource_factory.h"
#include "database/scripts_resource.h"
#include "database/show_resource.h"
#include "database/skill_resource.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kListLimit = 65535;  // lists are stored with a 16-bit count

// Reads exactly six numbers. The loop indexes the array without a size check of its own, so it
// relies on the equal lower and upper bound passed to f.Array. When no array comes back, the
// result is six zeros.
std::array<std::int32_t, 6> UserData(JsonFields& f, std::string_view key) {
    std::array<std::int32_t, 6> values{};
    if (const Json* array = f.Array(key, values.size(), values.size())) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] =
                JsonNumber<std::int32_t>(f.Errors(), (*array)[i], ItemPlace(f.PlaceOf(key), i));
        }
    }
    return values;
}

// Like UserData, but for text: the number of labels is fixed by the UserLabels type, and each is
// limited to kMaxStringLength. With no array, the labels stay empty.
OptionsResource::UserLabels Labels(JsonFields& f, std::string_view key) {
    OptionsResource::UserLabels labels;
    if (const Json* array = f.Array(key, labels.size(), labels.size())) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i] = JsonText(f.Errors(), (*array)[i], ItemPlace(f.PlaceOf(key), i),
                                 Resource::kMaxStringLength);
        }
    }
    return labels;
}

// Gives 0 to 15, or -1 for any other character, so callers must test the sign before using the
// result. Both letter cases are accepted, 'c' and 'C' each giving 12, though the dump writes
// lowercase only.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reverse of Hex in the dump: "3fa0" becomes the bytes 0x3F, 0xA0, and an empty string becomes
// no bytes. The failures found here also return an empty value, so the caller can tell them apart
// only through the error list.
CellBytes HexBytes(JsonFields& f, std::string_view key) {
    const Json* value = f.Field(key);
    if (value == nullptr) return {};
    const std::string place = f.PlaceOf(key);
    // Must come before get_ref, which throws when the value is not a string.
    if (!value->is_string()) {
        f.Errors().Fail(place, "must be a string of hex digits");
        return {};
    }
    const std::string& hex = value->get_ref<const std::string&>();
    // An even length is what lets the loop read hex[i + 1] for every i without running past the
    // last digit.
    if (hex.size() % 2 != 0) {
        f.Errors().Fail(place, "has an odd number of hex digits");
        return {};
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            f.Errors().Fail(place, "holds a character that is not a hex digit");
            return {};
        }
        // The high digit comes first: '3' and 'f' give 3 * 16 + 15 = 63, which is 0x3F. Two valid
        // digits give at most 255, so the cast loses nothing.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // Tested before CellBytes is built, so an oversized list never reaches its constructor.
    if (bytes.size() > CellBytes::kMaxSize) {
        f.Errors().Fail(place, "longer than 255 bytes");
        return {};
    }
    return CellBytes(bytes);
}

// Each field of a record read from its JSON object, in the order the dump
// writes them.
void ReadOptions(JsonFields& f, OptionsResource& o) {
    o.GameName = f.Text("GameName");
    o.GameId = f.Text("GameId");
    o.ServerIp = f.Text("ServerIp");
    o.ClientByte = f.Number<std::uint8_t>("ClientByte");
    o.ServerByte = f.Number<std::uint8_t>("ServerByte");
    // The literal sizes, four groups of six, have to agree with the dimensions of ClientNumbers,
    // because the outer loop runs to the size of the member and not of the JSON array. A group
    // that yields no array leaves its numbers as they were, and the loop goes on to the next.
    if (const Json* groups = f.Array("ClientNumbers", 4, 4)) {
        for (std::size_t g = 0; g < o.ClientNumbers.size(); ++g) {
            const std::string place = ItemPlace(f.PlaceOf("ClientNumbers"), g);
            if (const Json* group = JsonArray(f.Errors(), (*groups)[g], place, 6, 6)) {
                for (std::size_t n = 0; n < 6; ++n) {
                    o.ClientNumbers[g][n] =
                        JsonNumber<std::int32_t>(f.Errors(), (*group)[n], ItemPlace(place, n));
                }
            }
        }
    }
    o.ClickWav = f.Text("ClickWav");
    o.TileImage = f.Text("TileImage");
    o.ControlImage = f.Text("ControlImage");
    o.ScreenImage = f.Text("ScreenImage");
    o.FormImage = f.Text("FormImage");
    o.ObjectImage = f.Text("ObjectImage");
    o.CursorImage = f.Text("CursorImage");
    o.SkillImage = f.Text("SkillImage");
    // The keys come from the table the dump uses, so entry i always lands back in ScriptNames[i].
    for (int i = 0; i < kOptionsScriptCount; ++i) {
        o.ScriptNames[i] = f.Text(OptionsScripts()[i].Field);
    }
    o.IntroShow = f.Text("IntroShow");
    o.CreditsShow = f.Text("CreditsShow");
    o.StoryShow = f.Text("StoryShow");
    o.ObjectUserLabels = Labels(f, "ObjectUserLabels");
    o.NpcUserLabels = Labels(f, "NpcUserLabels");
    o.SkillUserLabels = Labels(f, "SkillUserLabels");
    o.ClassUserLabels = Labels(f, "ClassUserLabels");
    o.MapUserLabels = Labels(f, "MapUserLabels");
    o.SectorUserLabels = Labels(f, "SectorUserLabels");
    if (const Json* tiles = f.Array("TileTable", 0, kListLimit)) {
        // The table gets its full size before the loop, which then fills entries by index. The
        // kListLimit bound above keeps the cast exact: 65535 still fits in 16 bits, while 65536
        // would turn into 0.
        o.ResizeTileTable(static_cast<std::uint16_t>(tiles->size()));
        for (std::size_t i = 0; i < tiles->size() && !f.Errors().Failed(); ++i) {
            JsonFields t(f.Errors(), (*tiles)[i], ItemPlace(f.PlaceOf("TileTable"), i));
            TileEntry& entry = o.TileTable[i];
            entry.Wav = t.Text("Wav");
            entry.Red = t.Number<std::uint8_t>("Red");
            entry.Green = t.Number<std::uint8_t>("Green");
            entry.Blue = t.Number<std::uint8_t>("Blue");
            // Called after the entry's last field has been read; a field added to this record has
            // to be read above this line.
            t.Finish();
        }
    }
}

// A sector carries the same eight script keys as the map itself, read here from the sector's own
// JSON object.
void ReadSectorScripts(JsonFields& f, MapSector& s) {
    s.JoinScript = f.Text("JoinScript");
    s.PartScript = f.Text("PartScript");
    s.WhisperScript = f.Text("WhisperScript");
    s.SayScript = f.Text("SayScript");
    s.YellScript = f.Text("YellScript");
    s.EmoteScript = f.Text("EmoteScript");
    s.WalkScript = f.Text("WalkScript");
    s.LookScript = f.Text("LookScript");
}

void ReadMap(JsonFields& f, MapResource& m) {
    m.JoinScript = f.Text("JoinScript");
    m.PartScript = f.Text("PartScript");
    m.WhisperScript = f.Text("WhisperScript");
    m.SayScript = f.Text("SayScript");
    m.YellScript = f.Text("YellScript");
    m.EmoteScript = f.Text("EmoteScript");
    m.WalkScript = f.Text("WalkScript");
    m.LookScript = f.Text("LookScript");
    m.UpExit = f.Text("UpExit");
    m.DownExit = f.Text("DownExit");
    m.LeftExit = f.Text("LeftExit");
    m.RightExit = f.Text("RightExit");
    m.UserData = UserData(f, "UserData");
    // Cells in stored order: row by row, each row from left to right.
    const std::string cellsPlace = f.PlaceOf("Cells");
    if (const Json* cells = f.Array("Cells", MapResource::kCellCount, MapResource::kCellCount)) {
        // The size check above requires one entry for every cell, so a shorter list is not padded.
        // The loop ends at the first error and does not go through the remaining cells of a map
        // that will be discarded anyway.
        for (int i = 0; i < MapResource::kCellCount && !f.Errors().Failed(); ++i) {
            JsonFields c(f.Errors(), (*cells)[i],
                         ItemPlace(cellsPlace, static_cast<std::size_t>(i)));
            // Undoes the row-by-row numbering: the remainder is the column and the quotient the
            // row. Index kColumns - 1 is the last cell of row 0, and index kColumns is column 0 of
            // row 1.
            MapCell& cell = m.Cell(i % MapResource::kColumns, i / MapResource::kColumns);
            cell.BgTile = c.Number<std::uint16_t>("BgTile");
            cell.FgTile = c.Number<std::uint16_t>("FgTile");
            cell.GroundTile = c.Number<std::uint16_t>("GroundTile");
            cell.CeilingTile = c.Number<std::uint16_t>("CeilingTile");
            cell.Sector = c.Number<std::uint8_t>("Sector");
            cell.Walls = c.Number<std::uint8_t>("Walls");
            cell.Attribute = c.Number<std::uint8_t>("Attribute");
            cell.AttributeData = HexBytes(c, "AttributeData");
            c.Finish();
        }
    }
    // Drops any sectors the map already has, so that the list ends up with just those from the
    // JSON, in the same order.
    m.Sectors.clear();
    if (const Json* sectors = f.Array("Sectors", 0, MapResource::kMaxSectors)) {
        for (std::size_t i = 0; i < sectors->size() && !f.Errors().Failed(); ++i) {
            JsonFields s(f.Errors(), (*sectors)[i], ItemPlace(f.PlaceOf("Sectors"), i));
            // The sector is added first and then filled through the reference. The clear above and
            // the kMaxSectors bound on the array together limit how many are added.
            MapSector& sector = *m.AddSector();
            sector.Name = s.Text("Name");
            sector.Flags = s.Number<std::uint8_t>("Flags");
            sector.LightPercent = s.Number<std::uint8_t>("LightPercent");
            sector.UserData = UserData(s, "UserData");
            sector.Midi = s.Text("Midi");
            ReadSectorScripts(s, sector);
            s.Finish();
        }
    }
}

void ReadClass(JsonFields& f, ClassResource& c) {
    c.Name = f.Text("Name");
    c.MaleSprite = f.Text("MaleSprite");
    c.FemaleSprite = f.Text("FemaleSprite");
    // The description has a length limit of its own, unlike the other texts of a class, which use
    // the default of f.Text.
    c.Description = f.Text("Description", ClassResource::kMaxDescriptionLength);
    c.Flags = f.Number<std::uint8_t>("Flags");
    c.LifePoints = f.Number<std::uint8_t>("LifePoints");
    c.HitPoints = f.Number<std::uint8_t>("HitPoints");
    c.EnergyPoints = f.Number<std::uint8_t>("EnergyPoints");
    c.MagicPoints = f.Number<std::uint8_t>("MagicPoints");
    c.UserData = UserData(f, "UserData");
    if (const Json* skills = f.Array("StartingSkills", 0, kListLimit)) {
        for (std::size_t i = 0; i < skills->size() && !f.Errors().Failed(); ++i) {
            JsonFields s(f.Errors(), (*skills)[i], ItemPlace(f.PlaceOf("StartingSkills"), i));
            StartingSkill skill;
            skill.Skill = s.Text("Skill");
            skill.Level = s.Number<std::int32_t>("Level");
            s.Finish();
            // Skills are appended and the list is not cleared first, so this counts on the newly
            // created class that ReadResource passes in. A skill with a bad field is still
            // appended, but the loop then ends and ReadResource drops the whole record.
            c.StartingSkills.push_back(std::move(skill));
        }
    }
}

void ReadSkill(JsonFields& f, SkillResource& s) {
    s.Name = f.Text("Name");
    s.Picture = f.Number<std::uint16_t>("Picture");
    s.Flags = f.Number<std::uint8_t>("Flags");
    s.LookScript = f.Text("LookScript");
    s.ActivateScript = f.Text("ActivateScript");
    s.UserData = UserData(f, "UserData");
}

void ReadNpc(JsonFields& f, NpcResource& n) {
    n.Name = f.Text("Name");
    n.Flags = f.Number<std::uint8_t>("Flags");
    n.Sprite = f.Text("Sprite");
    n.DestroyScript = f.Text("DestroyScript");
    n.SeeScript = f.Text("SeeScript");
    n.DieScript = f.Text("DieScript");
    n.SpawnScript = f.Text("SpawnScript");
    n.AttackScript = f.Text("AttackScript");
    n.HearScript = f.Text("HearScript");
    n.RecvScript = f.Text("RecvScript");
    n.LookScript = f.Text("LookScript");
    n.LifePoints = f.Number<std::uint8_t>("LifePoints");
    n.HitPoints = f.Number<std::uint8_t>("HitPoints");
    n.Sight = f.Number<std::uint8_t>("Sight");
    n.Hearing = f.Number<std::uint8_t>("Hearing");
    n.UserData = UserData(f, "UserData");
}

void ReadObject(JsonFields& f, ObjectResource& o) {
    o.Name = f.Text("Name");
    o.Picture = f.Number<std::uint16_t>("Picture");
    o.Flags = f.Number<std::uint8_t>("Flags");
    o.SpawnScript = f.Text("SpawnScript");
    o.DestroyScript = f.Text("DestroyScript");
    o.LookScript = f.Text("LookScript");
    o.ActivateScript = f.Text("ActivateScript");
    o.DeactivateScript = f.Text("DeactivateScript");
    o.GetScript = f.Text("GetScript");
    o.DropScript = f.Text("DropScript");
    o.UserData = UserData(f, "UserData");
}

// Reads one cast member's actions, which must be in time order and must not overlap. Comparing
// each with its direct predecessor is enough, because every accepted action starts no earlier than
// the end of the one before it. The errors object is the one used by the caller, so a failure here
// also ends the loop over the cast.
void ReadActions(JsonReadErrors& errors, const Json& array, const std::string& place,
                 std::vector<CastAction>& actions) {
    for (std::size_t i = 0; i < array.size() && !errors.Failed(); ++i) {
        const std::string at = ItemPlace(place, i);
        JsonFields a(errors, array[i], at);
        CastAction action;
        action.ActionType = a.Number<std::uint8_t>("ActionType");
        action.Time = a.Number<std::uint32_t>("Time");
        action.Length = a.Number<std::uint32_t>("Length");
        a.Finish();
        // The first action has nothing to be compared with. After a failed read the values may be
        // meaningless, and comparing them would only add a misleading second problem.
        if (!actions.empty() && !errors.Failed()) {
            const CastAction& previous = actions.back();
            // Tested before the overlap, which would be true here as well, so that an action out
            // of order gets the more exact message and the place of its Time field.
            if (action.Time < previous.Time) {
                // An action may start exactly where the last one ends. After one with Time 100 and
                // Length 50, a start of 150 is accepted, 149 overlaps and 90 is out of order. The
                // sum needs 64 bits: 4294967290 + 10 would wrap to 4 in 32 bits, and an overlap
                // would go unnoticed.
                errors.Fail(FieldPlace(at, "Time"), "starts before the action before it");
            } else if (std::uint64_t{previous.Time} + previous.Length > action.Time) {
                errors.Fail(at, "overlaps the action before it");
            }
        }
        actions.push_back(action);
    }
}

void ReadShow(JsonFields& f, ShowResource& s) {
    s.Cast.clear();
    // The lower bound of 1 refuses an empty cast, since a show needs at least its system member.
    const Json* cast = f.Array("Cast", 1, kListLimit);
    if (cast == nullptr) return;
    for (std::size_t i = 0; i < cast->size() && !f.Errors().Failed(); ++i) {
        const std::string at = ItemPlace(f.PlaceOf("Cast"), i);
        JsonFields m(f.Errors(), (*cast)[i], at);
        CastMember member;
        member.Name = m.Text("Name");
        member.CastKind = m.Number<std::uint8_t>("CastKind");
        member.Image = m.Text("Image");
        member.Text = m.Text("Text");
        member.Intensity = m.Number<std::uint8_t>("Intensity");
        member.Falloff = m.Number<std::uint8_t>("Falloff");
        if (const Json* actions = m.Array("Actions", 0, kListLimit)) {
            ReadActions(f.Errors(), *actions, m.PlaceOf("Actions"), member.Actions);
        }
        m.Finish();
        // Only the position of the first member is tested; this check does not stop a later member
        // from having the same kind. It uses the number read from the JSON, so it runs after
        // CastKind has been filled.
        if (i == 0 && member.CastKind != static_cast<std::uint8_t>(CastKind::System)) {
            f.Errors().Fail(m.PlaceOf("CastKind"),
                            "the first member must be the system member (0)");
        }
        s.Cast.push_back(std::move(member));
    }
}

// The scripts' text as one string, or as the array of its lines (joined by
// carriage returns, the text area's line break); null when never edited.
std::optional<std::string> SourceText(JsonFields& f) {
    const Json* value = f.Field("SourceText");
    if (value == nullptr || value->is_null()) return std::nullopt;
    const std::string place = f.PlaceOf("SourceText");
    const std::size_t unlimited = std::string::npos;
    // A plain string is taken as it stands, with whatever line breaks it holds. The npos limit is
    // the largest size_t, so no length bound applies here; ReadResource still refuses a record
    // that outgrows its buffer.
    if (!value->is_array()) return JsonText(f.Errors(), *value, place, unlimited);
    std::string text;
    for (std::size_t i = 0; i < value->size(); ++i) {
        // The break goes between lines and not after the last: ["a", "b"] gives "a\rb", and ["a",
        // ""] gives "a\r". An empty array gives an empty text, which is not the same as the null
        // of a text never edited.
        if (i != 0) text += '\r';
        text += JsonText(f.Errors(), (*value)[i], ItemPlace(place, i), unlimited);
    }
    return text;
}

// Reads the fields that depend on the type; Type, Index and ResourceName have been read by the
// caller. The casts rely on the resource having been created for the type it reports. As in the
// dump, a type without a case would be passed over silently, with none of its own fields read.
void ReadFields(JsonFields& f, Resource& resource) {
    switch (resource.GetType()) {
        case ResourceType::Map:
            return ReadMap(f, static_cast<MapResource&>(resource));
        case ResourceType::Object:
            return ReadObject(f, static_cast<ObjectResource&>(resource));
        case ResourceType::Npc:
            return ReadNpc(f, static_cast<NpcResource&>(resource));
        case ResourceType::Scripts:
            static_cast<ScriptsResource&>(resource).SourceText = SourceText(f);
            return;
        case ResourceType::Options:
            return ReadOptions(f, static_cast<OptionsResource&>(resource));
        case ResourceType::Class:
            return ReadClass(f, static_cast<ClassResource&>(resource));
        case ResourceType::Wav:
        case ResourceType::Midi:
            // Null is a valid value here and stays distinct from an empty name, matching
            // OptionalText in the dump.
            static_cast<MediaResource&>(resource).FileName = f.TextOrNull("FileName");
            return;
        case ResourceType::Image: {
            auto& image = static_cast<ImageResource&>(resource);
            image.ImageKind = f.Number<std::uint8_t>("ImageKind");
            image.FileName = f.TextOrNull("FileName");
            return;
        }
        case ResourceType::Skill:
            return ReadSkill(f, static_cast<SkillResource&>(resource));
        case ResourceType::Show:
            return ReadShow(f, static_cast<ShowResource&>(resource));
    }
}

}  // namespace

DatabaseJsonReader::DatabaseJsonReader() = default;

// Builds one resource from its JSON object, or returns null. The type word is read first because
// it decides which class to create and which fields to expect. The caller owns the result, which
// has not yet been added to any database, and its name has not yet been compared with others.
std::unique_ptr<Resource> DatabaseJsonReader::ReadResource(const Json& object,
                                                           const std::string& place) {
    JsonFields f(errors_, object, place);
    if (!f.IsObject()) return nullptr;
    const Json* typeValue = f.Field("Type");
    if (typeValue == nullptr) return nullptr;
    const std::string word = JsonText(errors_, *typeValue, f.PlaceOf("Type"), 255);
    const std::optional<ResourceType> type = ResourceTypeFromWord(word);
    // CreateResource needs a known type, so an unknown word ends the reading here, before any
    // other field is looked at.
    if (!type) {
        errors_.Fail(f.PlaceOf("Type"), "unknown resource type \"" + word + "\"");
        return nullptr;
    }
    std::unique_ptr<Resource> resource = CreateResource(*type);
    resource->Index = f.Number<std::uint16_t>("Index");
    resource->SetResourceName(f.Text("ResourceName"));
    ReadFields(f, *resource);
    f.Finish();
    // Comes after Finish so that anything it reports counts too, and before the trial below so
    // that a half-read record is never serialized. The error list covers the reader's whole life:
    // an error left from an earlier call makes this return null as well.
    if (errors_.Failed()) return nullptr;

    // The record goes through its own writer and reader once: whatever the
    // reader would refuse in the database file is refused here, before any
    // file is written.
    record_.Reset();
    // The buffer is a member reused for every record, so without the reset just above, this
    // record's bytes would follow those of the last one.
    resource->Serialize(record_);
    // Checked before the bytes are read back, so a record that is too big gets a message about its
    // size and not a general refusal.
    if (record_.Overflowed()) {
        errors_.Fail(place, "too large for one record (more than " +
                                std::to_string(ByteBuffer::kRecordCapacity) + " bytes)");
        return nullptr;
    }
    // A second, empty resource of the same type takes the trial read. Only whether it succeeds
    // matters: the copy is thrown away without comparing its values, and the resource filled from
    // the JSON is the one returned.
    std::unique_ptr<Resource> check = CreateResource(*type);
    ByteReader reader(record_.Data(), record_.Length());
    if (!check->Deserialize(reader)) {
        errors_.Fail(place, "the record's reader refuses it");
        return nullptr;
    }
    return resource;
}

// Takes ownership of the resource, which must not be null, and adds it unless its name is taken.
// Returns false with an error recorded at namePlace when the name is a duplicate or the database
// refuses the resource.
bool DatabaseJsonReader::AddResource(GameDatabase& database, std::unique_ptr<Resource> resource,
                                     const std::string& namePlace) {
    const std::string& name = resource->ResourceName();
    // Resources without a name are left out of the duplicate check, so any number of them can pass
    // it.
    if (!name.empty()) {
        // When the name is already known, try_emplace changes nothing and returns the existing
        // entry, so first->second is the place where the name was first given and the message can
        // point to both.
        const auto [first, inserted] = namePlaces_.try_emplace(name, namePlace);
        if (!inserted) {
            errors_.Fail(namePlace, "\"" + name + "\" is already given at " + first->second +
                                        " (letter case is ignored)");
            return false;
        }
    }
    // The resource is moved away here, and name may refer to a string inside it, so name must not
    // be used from this line on. The message below uses only namePlace.
    if (!database.Add(std::move(resource))) {
        errors_.Fail(namePlace, "cannot be added to the database");
        return false;
    }
    return true;
}

// Replaces the database's contents with the document's, all or nothing. The names and errors
// gathered in earlier calls are not cleared here, so a reader that has already read a document
// would report the same names as duplicates.
bool DatabaseJsonReader::ReadDatabase(const Json& document, GameDatabase& database) {
    database.Clear();
    JsonFields f(errors_, document, "");
    database.Reserved = f.Number<std::uint32_t>("Reserved");
    database.IndexCounter = f.Number<std::uint16_t>("IndexCounter");
    // No upper limit is set on the number of resources, unlike the lists inside a record, which
    // are stored with a 16-bit count.
    if (const Json* resources = f.Array("Resources", 0, std::string::npos)) {
        for (std::size_t i = 0; i < resources->size() && !errors_.Failed(); ++i) {
            const std::string place = ItemPlace("Resources", i);
            std::unique_ptr<Resource> resource = ReadResource((*resources)[i], place);
            // The result of AddResource can be ignored, because each of its failures is recorded
            // in errors_, which ends the loop and is tested again after it.
            if (resource)
                AddResource(database, std::move(resource), FieldPlace(place, "ResourceName"));
        }
    }
    f.Finish();
    // Tested after Finish so that problems it finds also count. The resources added before the
    // error are removed again, and the caller never gets a partly filled database.
    if (errors_.Failed()) {
        database.Clear();
        return false;
    }
    return true;
}

}  // namespace tarn
