/*
 * Holds an NPC type's data twice over where it refers to other resources: by name for the database
 * form and by index for the client and server forms. Fields lists what the database form stores,
 * and one list serves both reading and writing. The indexes are left out of it, being derived by
 * Check or read from the client and server forms.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

// A type of non-player character.
class NpcResource : public Resource {
public:
    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Npc; }

    // Self is const when writing and non-const when reading, so both directions share this order.
    // Moving, adding or removing a line changes the stored layout, and data written earlier would
    // no longer match.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        // This text is separate from the resource's own name handled above; it is the one the
        // client and server forms carry.
        v.Text("Name", s.Name);
        v.Number("Flags", s.Flags);
        v.Text("Sprite", s.Sprite, NamesOf(ResourceType::Image));
        v.Text("DestroyScript", s.DestroyScript, kScriptName);
        v.Text("SeeScript", s.SeeScript, kScriptName);
        v.Text("DieScript", s.DieScript, kScriptName);
        v.Text("SpawnScript", s.SpawnScript, kScriptName);
        v.Text("AttackScript", s.AttackScript, kScriptName);
        v.Text("HearScript", s.HearScript, kScriptName);
        v.Text("RecvScript", s.RecvScript, kScriptName);
        v.Text("LookScript", s.LookScript, kScriptName);
        v.Number("LifePoints", s.LifePoints);
        v.Number("HitPoints", s.HitPoints);
        v.Number("Sight", s.Sight);
        v.Number("Hearing", s.Hearing);
        v.Numbers("UserData", s.UserData);
    }

    std::string Name;
    std::uint8_t Flags = 0;  // no bit has a meaning yet; kept as read
    std::string SeeScript;
    std::string DieScript;
    std::string SpawnScript;
    std::string DestroyScript;
    std::string AttackScript;
    std::string HearScript;
    std::string RecvScript;
    std::string LookScript;
    std::string Sprite;
    // Part of the client form only; the server form leaves it out, so it stays kNoIndex in a new
    // object read from that form.
    std::uint16_t SpriteIndex = kNoIndex;
    // The script indexes travel in the server form only. Each keeps its last value until Check or
    // DeserializeServer sets it, so changing a script name does not update its index.
    std::uint16_t DestroyScriptIndex = kNoIndex;
    std::uint16_t SeeScriptIndex = kNoIndex;
    std::uint16_t DieScriptIndex = kNoIndex;
    std::uint16_t SpawnScriptIndex = kNoIndex;
    std::uint16_t AttackScriptIndex = kNoIndex;
    std::uint16_t HearScriptIndex = kNoIndex;
    std::uint16_t RecvScriptIndex = kNoIndex;
    std::uint16_t LookScriptIndex = kNoIndex;
    std::uint8_t LifePoints = 0;
    std::uint8_t HitPoints = 0;
    std::uint8_t Sight = 0;
    std::uint8_t Hearing = 0;
    std::array<std::int32_t, 6> UserData{};
};

}  // namespace tarn
