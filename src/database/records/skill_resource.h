/*
 * Holds a skill as the designer edits it, together with the script indexes derived from its script
 * names. The field list describes the database form, while the client and server forms each take a
 * subset through their own methods.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

// A skill players can use.
class SkillResource : public Resource {
public:
    // A mask to test with &, since Flags may have other bits set; it changes the parameter count
    // Check expects of ActivateScript.
    static constexpr std::uint8_t kTargetable = 1;  // Flags bit

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Skill; }

    // Self is deduced, so one list can serve both a const skill being written and a mutable one
    // being read.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.Text("Name", s.Name);
        v.Number("Picture", s.Picture);
        v.Number("Flags", s.Flags);
        v.Text("LookScript", s.LookScript, kScriptName);
        v.Text("ActivateScript", s.ActivateScript, kScriptName);
        v.Numbers("UserData", s.UserData);
    }

    std::string Name;
    std::uint8_t Flags = 0;
    std::uint16_t Picture = 0;  // tile number in the options' SkillImage
    std::string LookScript;
    std::string ActivateScript;
    // Neither index is in Fields: both stay at kNoIndex after a database load into a new skill,
    // until Check sets them.
    std::uint16_t LookScriptIndex = kNoIndex;
    std::uint16_t ActivateScriptIndex = kNoIndex;
    // Starts as six zeros and is kept in the database form only.
    std::array<std::int32_t, 6> UserData{};
};

}  // namespace tarn
