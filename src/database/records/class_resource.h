/*
 * Holds a character class in two layers: names as the database form stores them, and indices that
 * stand for those names in the client and server forms. Fields describes the database form once
 * for its readers and writers, and leaves the indices out because Check derives them from the
 * names. A class read from a client or server form has indices but gets no names from it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

struct StartingSkill {
    std::string Skill;  // skill resource name
    std::uint16_t SkillIndex = Resource::kNoIndex;
    std::int32_t Level = 0;

    // SkillIndex is not listed: it comes from Check or from the server form.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Text("Skill", s.Skill, NamesOf(ResourceType::Skill));
        v.Number("Level", s.Level);
    }
};

// A player character class: sprites, description, starting statistics and
// starting skills.
class ClassResource : public Resource {
public:
    static constexpr std::uint8_t kSelectable = 1;  // Flags bit
    static constexpr std::size_t kMaxDescriptionLength = 1023;

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Class; }

    // The order of these calls is the stored order, so moving, adding or removing one changes the
    // database form.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.Text("Name", s.Name);
        v.Text("MaleSprite", s.MaleSprite, NamesOf(ResourceType::Image));
        v.Text("FemaleSprite", s.FemaleSprite, NamesOf(ResourceType::Image));
        v.Text("Description", s.Description, TextRule{kMaxDescriptionLength, std::nullopt});
        v.Number("Flags", s.Flags);
        v.Number("LifePoints", s.LifePoints);
        v.Number("HitPoints", s.HitPoints);
        v.Number("EnergyPoints", s.EnergyPoints);
        v.Number("MagicPoints", s.MagicPoints);
        v.Numbers("UserData", s.UserData);
        // This rule stores the count in two bytes, which is where the limit of 65535 skills comes
        // from.
        v.List("StartingSkills", s.StartingSkills, kWordCountedList);
    }

    std::string Name;
    std::uint8_t Flags = 0;
    // Both sprite indices are overwritten by Check and by the client and server readers.
    std::uint16_t MaleSpriteIndex = kNoIndex;
    std::uint16_t FemaleSpriteIndex = kNoIndex;
    std::string MaleSprite;
    std::string FemaleSprite;
    std::string Description;                    // at most 1023 characters
    std::vector<StartingSkill> StartingSkills;  // at most 65535
    std::uint8_t LifePoints = 0;
    std::uint8_t HitPoints = 0;
    std::uint8_t EnergyPoints = 0;
    std::uint8_t MagicPoints = 0;
    std::array<std::int32_t, 6> UserData{};

private:
    // Reads Flags through UserData, empties StartingSkills and returns how many entries the caller
    // must read next.
    std::uint16_t ReadPointsAndSkillCount(ByteReader& reader);
    // Returns the number of entries the caller must append, which can be less than the list's
    // size.
    std::size_t AppendPointsAndSkillCount(ByteBuffer& buffer) const;
};

}  // namespace tarn
