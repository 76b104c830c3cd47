/*
 * Converts an object type between its database, client and server forms and checks its scripts.
 * Check turns the script names into indexes, and SerializeServer writes those indexes, so it must
 * run first on an object loaded from the database form. The client form needs no check, as it
 * carries just the name, picture and flags.
 */
#include "database/records/object_resource.h"

#include "database/game_database.h"
#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"

namespace tarn {

bool ObjectResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void ObjectResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool ObjectResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                           const ErrorCallback& error) {
    CountingErrors errors(error);
    Report(progress, "Checking Object Resource \"" + ResourceName() + "\"");
    // Every object script is checked with true for the return value, so only the parameter count
    // varies, from 1 for spawning to 3 for getting and dropping.
    auto script = [&](const std::string& name, int parameters) {
        return database.CheckScriptReference(name, parameters, true, errors.Callback());
    };
    SpawnScriptIndex = script(SpawnScript, 1);
    DestroyScriptIndex = script(DestroyScript, 1);
    ActivateScriptIndex = script(ActivateScript, 2);
    DeactivateScriptIndex = script(DeactivateScript, 2);
    GetScriptIndex = script(GetScript, 3);
    DropScriptIndex = script(DropScript, 3);
    LookScriptIndex = script(LookScript, 2);
    return errors.Clean();
}

bool ObjectResource::DeserializeClient(ByteReader& reader) {
    if (!ReadStrings(reader, {&Name})) return false;
    // Picture comes before Flags, as in SerializeClient; the two differ in width, so reversing
    // them on one side would misread both.
    reader.ReadU16(Picture).ReadU8(Flags);
    return true;
}

void ObjectResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(Name).AppendU16(Picture).AppendU8(Flags);
}

bool ObjectResource::DeserializeServer(ByteReader& reader) {
    if (!ReadStrings(reader, {&Name})) return false;
    reader.ReadU8(Flags);
    // The same seven-index order as in SerializeServer, which is not the order Check uses.
    for (std::uint16_t* index :
         {&SpawnScriptIndex, &DestroyScriptIndex, &LookScriptIndex, &ActivateScriptIndex,
          &DeactivateScriptIndex, &GetScriptIndex, &DropScriptIndex}) {
        reader.ReadU16(*index);
    }
    ReadUserData(reader, UserData);
    return true;
}

void ObjectResource::SerializeServer(ByteBuffer& buffer) const {
    // Picture is not written here, so an object read from the server form keeps the value it had.
    buffer.AppendString(Name).AppendU8(Flags);
    for (std::uint16_t index :
         {SpawnScriptIndex, DestroyScriptIndex, LookScriptIndex, ActivateScriptIndex,
          DeactivateScriptIndex, GetScriptIndex, DropScriptIndex}) {
        buffer.AppendU16(index);
    }
    AppendUserData(buffer, UserData);
}

}  // namespace tarn
