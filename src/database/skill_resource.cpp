/*
 * Moves a skill record between its fields and three byte layouts, and resolves its two script
 * names to indexes. The full form carries the script references as text; the client form holds
 * just name, picture and flags; the server form drops the picture and carries script indexes.
 * Check fills those indexes, so it has to run before SerializeServer writes them.
 */
#include "database/skill_resource.h"

#include "database/game_database.h"
#include "database/record_fields.h"

namespace tarn {

// The reads follow Serialize's order field for field; change both together, or later fields are
// taken from the wrong bytes.
bool SkillResource::Deserialize(ByteReader& reader) {
    if (!ReadResourceName(reader)) return false;
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU16(Picture).ReadU8(Flags);
    if (!ReadStrings(reader, {&LookScript, &ActivateScript})) return false;
    ReadUserData(reader, UserData);
    return true;
}

void SkillResource::Serialize(ByteBuffer& buffer) const {
    AppendStrings(buffer, {&ResourceName(), &Name});
    buffer.AppendU16(Picture).AppendU8(Flags);
    AppendStrings(buffer, {&LookScript, &ActivateScript});
    AppendUserData(buffer, UserData);
}

bool SkillResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                          const ErrorCallback& error) {
    CountingErrors errors(error);
    Report(progress, "Checking Skill Resource \"" + ResourceName() + "\"");
    // The activate script of a targetable skill is checked against 4 parameters, otherwise 2; the
    // look script is checked against 2 either way.
    const int activateParameters = (Flags & kTargetable) != 0 ? 4 : 2;
    ActivateScriptIndex =
        database.CheckScriptReference(ActivateScript, activateParameters, true, errors.Callback());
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
