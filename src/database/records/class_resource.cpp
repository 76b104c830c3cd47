/*
 * Moves a character class between its byte forms and its fields, and turns the names it refers to
 * into indices. The database form follows the field list and carries names, while the client and
 * server forms are written by hand and carry indices. Check fills those indices, so it has to run
 * on a loaded class before the client or server form is written. Each hand-written reader must
 * take its fields in exactly the order its writer appends them.
 */
#include "database/records/class_resource.h"

#include "database/game_database.h"
#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"

namespace tarn {

// The database and server forms share the flags, the four point values, the
// user data and the count of starting skills; only the skill entries differ.
std::uint16_t ClassResource::ReadPointsAndSkillCount(ByteReader& reader) {
    reader.ReadU8(Flags)
        .ReadU8(LifePoints)
        .ReadU8(HitPoints)
        .ReadU8(EnergyPoints)
        .ReadU8(MagicPoints);
    ReadUserData(reader, UserData);
    std::uint16_t count = 0;
    reader.ReadU16(count);
    // The caller appends the entries one by one, so without this a second read into the same
    // object would keep the old skills in front.
    StartingSkills.clear();
    return count;
}

std::size_t ClassResource::AppendPointsAndSkillCount(ByteBuffer& buffer) const {
    buffer.AppendU8(Flags)
        .AppendU8(LifePoints)
        .AppendU8(HitPoints)
        .AppendU8(EnergyPoints)
        .AppendU8(MagicPoints);
    AppendUserData(buffer, UserData);
    // The stored count has two bytes: with 65540 skills, 65535 is written. Callers must loop to
    // the returned count, not to size(), or entries would follow that the count does not cover.
    const std::size_t count = StartingSkills.size() > 65535 ? 65535 : StartingSkills.size();
    buffer.AppendU16(static_cast<std::uint16_t>(count));
    return count;
}

bool ClassResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void ClassResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool ClassResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                          const ErrorCallback& error) {
    // The messages below go through this wrapper and not straight to error, because the return
    // value is taken from it.
    CountingErrors errors(error);
    const ErrorCallback& report = errors.Callback();
    Report(progress, "Checking Class Resource \"" + ResourceName() + "\"");
    // Shared by the lookups, so it is tested after each one, before the next can overwrite it.
    bool found = false;
    MaleSpriteIndex = database.ResolveReference(MaleSprite, ResourceType::Image, report, &found);
    if (!found) report("Valid Male Sprite Image Required!");
    FemaleSpriteIndex =
        database.ResolveReference(FemaleSprite, ResourceType::Image, report, &found);
    if (!found) report("Valid Female Sprite Image Required!");
    for (StartingSkill& skill : StartingSkills) {
        skill.SkillIndex =
            database.ResolveReference(skill.Skill, ResourceType::Skill, report, &found);
        if (!found) report("Valid Skill Resource Required!");
    }
    return errors.Clean();
}

bool ClassResource::DeserializeClient(ByteReader& reader) {
    if (!reader.ReadStringWithin(Name, kMaxStringLength)) return false;
    reader.ReadU16(MaleSpriteIndex).ReadU16(FemaleSpriteIndex);
    if (!reader.ReadStringWithin(Description, kMaxDescriptionLength)) return false;
    reader.ReadU8(Flags);
    return true;
}

void ClassResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU16(MaleSpriteIndex).AppendU16(FemaleSpriteIndex);
    buffer.AppendString(Description).AppendU8(Flags);
}

bool ClassResource::DeserializeServer(ByteReader& reader) {
    if (!reader.ReadStringWithin(Name, kMaxStringLength)) return false;
    reader.ReadU16(MaleSpriteIndex).ReadU16(FemaleSpriteIndex);
    const std::uint16_t count = ReadPointsAndSkillCount(reader);
    for (int i = 0; i < count; ++i) {
        StartingSkill skill;
        // A server entry is six bytes, the index and the level; the skill's name stays empty.
        reader.ReadU16(skill.SkillIndex).ReadI32(skill.Level);
        StartingSkills.push_back(std::move(skill));
    }
    return true;
}

void ClassResource::SerializeServer(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU16(MaleSpriteIndex).AppendU16(FemaleSpriteIndex);
    const std::size_t count = AppendPointsAndSkillCount(buffer);
    for (std::size_t i = 0; i < count; ++i) {
        buffer.AppendU16(StartingSkills[i].SkillIndex).AppendI32(StartingSkills[i].Level);
    }
}

}  // namespace tarn
