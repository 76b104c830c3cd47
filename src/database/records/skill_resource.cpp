/*
 * Reads, writes and checks skills. Check turns the two script names into indexes, and the server
 * record carries those indexes instead of the names, so Check has to run before SerializeServer
 * for them to match the current names. The client record has the picture and flags but nothing
 * about scripts.
 */
#include "database/records/skill_resource.h"

#include "database/game_database.h"
#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"

namespace tarn {

bool SkillResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void SkillResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool SkillResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                          const ErrorCallback& error) {
    CountingErrors errors(error);
    Report(progress, "Checking Skill Resource \"" + ResourceName() + "\"");
    // The flag bit alone decides the expected parameter count: Flags 1 or 3 gives 4, Flags 0 or 2
    // gives 2.
    const int activateParameters = (Flags & kTargetable) != 0 ? 4 : 2;
    ActivateScriptIndex =
        database.CheckScriptReference(ActivateScript, activateParameters, true, errors.Callback());
    // Resolved even if the activate script failed, so one check covers both references.
    LookScriptIndex = database.CheckScriptReference(LookScript, 2, true, errors.Callback());
    return errors.Clean();
}

bool SkillResource::DeserializeClient(ByteReader& reader) {
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU16(Picture).ReadU8(Flags);
    return true;
}

void SkillResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU16(Picture).AppendU8(Flags);
}

bool SkillResource::DeserializeServer(ByteReader& reader) {
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU8(Flags).ReadU16(LookScriptIndex).ReadU16(ActivateScriptIndex);
    return true;
}

void SkillResource::SerializeServer(ByteBuffer& buffer) const {
    buffer.AppendString(Name)
        .AppendU8(Flags)
        .AppendU16(LookScriptIndex)
        .AppendU16(ActivateScriptIndex);
}

}  // namespace tarn
