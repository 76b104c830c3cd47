/*
 * Describes one type of item: its name, picture, flag bits, seven event scripts and six user
 * numbers. A single template, Fields, lists these members once and hands them in turn to a
 * visitor, so whatever works through it follows one order. Scripts are kept twice: as a name,
 * which Fields visits, and as a 16-bit index, which it does not visit and which starts out as
 * kNoIndex.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

// A type of item.
class ObjectResource : public Resource {
public:
    // Flags bits.
    static constexpr std::uint8_t kNeverExpires = 1;
    // Each flag is its own bit, so they combine with a bitwise or: a Flags value of 3 carries both
    // this one and kNeverExpires.
    static constexpr std::uint8_t kStackable = 2;

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Object; }

    // Self may be const or not, so the same list serves a visitor that reads the record and one
    // that fills it. Visitors see the order of these calls, not that of the declarations: Picture
    // comes before Flags here.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.Text("Name", s.Name);
        v.Number("Picture", s.Picture);
        v.Number("Flags", s.Flags);
        v.Text("SpawnScript", s.SpawnScript, kScriptName);
        v.Text("DestroyScript", s.DestroyScript, kScriptName);
        v.Text("LookScript", s.LookScript, kScriptName);
        v.Text("ActivateScript", s.ActivateScript, kScriptName);
        v.Text("DeactivateScript", s.DeactivateScript, kScriptName);
        v.Text("GetScript", s.GetScript, kScriptName);
        v.Text("DropScript", s.DropScript, kScriptName);
        v.Numbers("UserData", s.UserData);
    }

    std::string Name;
    std::uint8_t Flags = 0;
    std::uint16_t Picture = 0;  // tile number in the options' ObjectImage
    std::string SpawnScript;
    std::string DestroyScript;
    std::string LookScript;
    std::string ActivateScript;
    std::string DeactivateScript;
    std::string GetScript;
    std::string DropScript;
    std::uint16_t SpawnScriptIndex = kNoIndex;
    std::uint16_t DestroyScriptIndex = kNoIndex;
    std::uint16_t LookScriptIndex = kNoIndex;
    std::uint16_t ActivateScriptIndex = kNoIndex;
    std::uint16_t DeactivateScriptIndex = kNoIndex;
    std::uint16_t GetScriptIndex = kNoIndex;
    std::uint16_t DropScriptIndex = kNoIndex;
    std::array<std::int32_t, 6> UserData{};
};

}  // namespace tarn
