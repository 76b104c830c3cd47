/*
 * Moves an NPC type between its three forms and turns its references into indexes. Deserialize
 * fills in names, Check resolves them through the database into the index fields, and the client
 * and server writers then send those indexes instead of the names. Check therefore has to run
 * before either writer, since loading the database form sets no index.
 */
#include "database/records/npc_resource.h"

#include "database/game_database.h"
#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"

namespace tarn {

bool NpcResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void NpcResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool NpcResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                        const ErrorCallback& error) {
    CountingErrors errors(error);
    const ErrorCallback& report = errors.Callback();
    Report(progress, "Checking NPC Resource \"" + ResourceName() + "\"");
    bool found = false;
    // The lookup's found flag, not the index, decides whether the sprite error below is reported;
    // an NPC needs a sprite, so that message is added to whatever the lookup itself reports.
    SpriteIndex = database.ResolveReference(Sprite, ResourceType::Image, report, &found);
    if (!found) report("Valid Sprite Image Required!");
    // Passes the parameter count and whether a return value is expected. Only RecvScript is
    // checked with true. A bad reference does not end Check, so one run covers every script.
    auto script = [&](const std::string& name, int parameters, bool returns) {
        return database.CheckScriptReference(name, parameters, returns, report);
    };
    SeeScriptIndex = script(SeeScript, 4, false);
    DieScriptIndex = script(DieScript, 3, false);
    SpawnScriptIndex = script(SpawnScript, 1, false);
    DestroyScriptIndex = script(DestroyScript, 1, false);
    AttackScriptIndex = script(AttackScript, 3, false);
    HearScriptIndex = script(HearScript, 3, false);
    RecvScriptIndex = script(RecvScript, 4, true);
    LookScriptIndex = script(LookScript, 2, false);
    return errors.Clean();
}

bool NpcResource::DeserializeClient(ByteReader& reader) {
    // A failed name read returns before any number is touched.
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU8(Flags).ReadU16(SpriteIndex);
    return true;
}

void NpcResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU8(Flags).AppendU16(SpriteIndex);
}

bool NpcResource::DeserializeServer(ByteReader& reader) {
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU8(Flags);
    // The order must match SerializeServer's list and differs from the order in Check; swapping
    // two entries on one side would silently exchange their scripts.
    for (std::uint16_t* index :
         {&DestroyScriptIndex, &SeeScriptIndex, &DieScriptIndex, &SpawnScriptIndex,
          &AttackScriptIndex, &HearScriptIndex, &RecvScriptIndex, &LookScriptIndex}) {
        reader.ReadU16(*index);
    }
    reader.ReadU8(LifePoints).ReadU8(HitPoints).ReadU8(Sight).ReadU8(Hearing);
    ReadUserData(reader, UserData);
    return true;
}

void NpcResource::SerializeServer(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU8(Flags);
    for (std::uint16_t index :
         {DestroyScriptIndex, SeeScriptIndex, DieScriptIndex, SpawnScriptIndex, AttackScriptIndex,
          HearScriptIndex, RecvScriptIndex, LookScriptIndex}) {
        buffer.AppendU16(index);
    }
    // With the flags byte and eight two-byte indexes, these bring the numbers after the name to 1
    // + 16 + 4 = 21 bytes before the user data.
    buffer.AppendU8(LifePoints).AppendU8(HitPoints).AppendU8(Sight).AppendU8(Hearing);
    AppendUserData(buffer, UserData);
}

}  // namespace tarn
