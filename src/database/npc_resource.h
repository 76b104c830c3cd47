/*
 * Holds one NPC type as public data, with a read and write pair for each of its three serialized
 * forms. The scripts and the sprite appear twice, as a name and as a 16-bit index.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/resource.h"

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
    std::uint16_t SpriteIndex = kNoIndex;
    // The indexes do not follow the order of the names: DestroyScript is the fourth script above
    // but comes first here, so pair them by name, not by position.
    std::uint16_t DestroyScriptIndex = kNoIndex;
    std::uint16_t SeeScriptIndex = kNoIndex;
    std::uint16_t DieScriptIndex = kNoIndex;
    std::uint16_t SpawnScriptIndex = kNoIndex;
    std::uint16_t AttackScriptIndex = kNoIndex;
    std::uint16_t HearScriptIndex = kNoIndex;
    std::uint16_t RecvScriptIndex = kNoIndex;
    std::uint16_t LookScriptIndex = kNoIndex;
    // These four hold 0 to 255; assigning 300 would store 44.
    std::uint8_t LifePoints = 0;
    std::uint8_t HitPoints = 0;
    std::uint8_t Sight = 0;
    std::uint8_t Hearing = 0;
    // The braces zero all six values, which std::array does not do by itself.
    std::array<std::int32_t, 6> UserData{};
};

}  // namespace tarn
