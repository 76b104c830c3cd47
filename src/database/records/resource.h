#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "database/check_callbacks.h"
#include "database/records/resource_type.h"

namespace tarn {

class GameDatabase;

// The three stored forms every record has.
enum class StoredForm { Database, Client, Server };

// Abstract base of the eleven resource kinds. Every kind has three stored
// forms (database, client file, server file); an empty form appends nothing
// and its reader returns true without reading.
class Resource {
public:
    // Index value of a resource that has not been given one yet (inactive).
    static constexpr std::uint16_t kNoIndex = 0xFFFF;
    // Longest string a reader accepts unless a field says otherwise.
    static constexpr std::size_t kMaxStringLength = 255;

    Resource() = default;
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Reads the database form. False when the data is unacceptable
    // (a string over its limit); the caller then discards the object.
    virtual bool Deserialize(ByteReader& reader) = 0;
    // Appends the database form, the one Save writes.
    virtual void Serialize(ByteBuffer& buffer) const = 0;
    // Announces itself through progress, resolves every name it holds
    // into an index or script number and reports each problem through error.
    // Returns false when it reported a problem.
    virtual bool Check(const GameDatabase& database, const ProgressCallback& progress,
                       const ErrorCallback& error);
    // The client-file and server-file forms (the export's) and their readers.
    virtual bool DeserializeClient(ByteReader& reader) = 0;
    virtual void SerializeClient(ByteBuffer& buffer) const = 0;
    virtual bool DeserializeServer(ByteReader& reader) = 0;
    virtual void SerializeServer(ByteBuffer& buffer) const = 0;
    // The kind of record, the type number its header stores.
    virtual ResourceType GetType() const = 0;

    // The stored form named by form: Serialize, SerializeClient or
    // SerializeServer, and their readers.
    void SerializeForm(StoredForm form, ByteBuffer& buffer) const;
    bool DeserializeForm(StoredForm form, ByteReader& reader);

    // 0xFFFF until the export hands one out; then how the game refers to it.
    std::uint16_t Index = kNoIndex;
    bool IsActive() const { return Index != kNoIndex; }

    // The resource's key, unique in its database with letter case ignored.
    const std::string& ResourceName() const { return resourceName_; }
    // Renames the resource. While it belongs to a database the database checks
    // the new name and keeps its name index true; false (name unchanged) when
    // another resource of that database already has the name.
    bool SetResourceName(std::string name);
    // The database that owns this resource, or null.
    GameDatabase* Database() const { return database_; }

private:
    friend class GameDatabase;
    std::string resourceName_;
    GameDatabase* database_ = nullptr;
};

}  // namespace tarn
