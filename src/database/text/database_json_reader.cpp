/*
 * Rebuilds resources and databases from JSON. ReadResource checks one object and returns a
 * resource that belongs to no database yet; AddResource claims its name and hands it over;
 * ReadDatabase runs both over a whole document. Failures gather in errors_, and the names in
 * namePlaces_ stay for the reader's lifetime, so each database needs a reader of its own.
 */
#include "database/text/database_json_reader.h"

#include "database/records/resource_factory.h"
#include "database/records/resource_kind.h"

namespace tarn {

using Json = nlohmann::ordered_json;

DatabaseJsonReader::DatabaseJsonReader() = default;

std::unique_ptr<Resource> DatabaseJsonReader::ReadResource(const Json& object,
                                                           const std::string& place) {
    JsonFields f(errors_, object, place);
    if (!f.IsObject()) return nullptr;
    const Json* typeValue = f.Field("Type");
    if (typeValue == nullptr) return nullptr;
    const std::string word = JsonText(errors_, *typeValue, f.PlaceOf("Type"), 255);
    const std::optional<ResourceType> type = ResourceTypeFromWord(word);
    if (!type) {
        errors_.Fail(f.PlaceOf("Type"), "unknown resource type \"" + word + "\"");
        return nullptr;
    }
    std::unique_ptr<Resource> resource = CreateResource(*type);
    resource->Index = f.Number<std::uint16_t>("Index");
    resource->SetResourceName(f.Text("ResourceName"));
    FindResourceKind(*type)->ReadJson(f, *resource);
    f.Finish();
    // The field reads above note a failure in errors_ instead of returning it, so this one test
    // keeps a partly filled resource from leaving.
    if (errors_.Failed()) return nullptr;

    // The record goes through its own writer and reader once: whatever the
    // reader would refuse in the database file is refused here, before any
    // file is written.
    record_.Reset();
    resource->Serialize(record_);
    if (record_.Overflowed()) {
        errors_.Fail(place, "too large for one record (more than " +
                                std::to_string(ByteBuffer::kRecordCapacity) + " bytes)");
        return nullptr;
    }
    // This copy only shows that the stored bytes can be read again; the resource built from the
    // JSON is the one returned.
    std::unique_ptr<Resource> check = CreateResource(*type);
    ByteReader reader(record_.Data(), record_.Length());
    if (!check->Deserialize(reader)) {
        errors_.Fail(place, "the record's reader refuses it");
        return nullptr;
    }
    return resource;
}

bool DatabaseJsonReader::AddResource(GameDatabase& database, std::unique_ptr<Resource> resource,
                                     const std::string& namePlace) {
    const std::string& name = resource->ResourceName();
    if (!name.empty()) {
        // try_emplace leaves an existing entry alone, so first still holds the place of the
        // earlier use for the message. Unnamed resources skip this and may repeat.
        const auto [first, inserted] = namePlaces_.try_emplace(name, namePlace);
        if (!inserted) {
            errors_.Fail(namePlace, "\"" + name + "\" is already given at " + first->second +
                                        " (letter case is ignored)");
            return false;
        }
    }
    if (!database.Add(std::move(resource))) {
        errors_.Fail(namePlace, "cannot be added to the database");
        return false;
    }
    return true;
}

bool DatabaseJsonReader::ReadDatabase(const Json& document, GameDatabase& database) {
    database.Clear();
    JsonFields f(errors_, document, "");
    database.Reserved = f.Number<std::uint32_t>("Reserved");
    database.IndexCounter = f.Number<std::uint16_t>("IndexCounter");
    if (const Json* resources = f.Array("Resources", 0, std::string::npos)) {
        for (std::size_t i = 0; i < resources->size() && !errors_.Failed(); ++i) {
            const std::string place = ItemPlace("Resources", i);
            std::unique_ptr<Resource> resource = ReadResource((*resources)[i], place);
            // A null resource has already left its error, which ends the loop.
            if (resource)
                AddResource(database, std::move(resource), FieldPlace(place, "ResourceName"));
        }
    }
    f.Finish();
    // Resources are added as they are read, so a late failure has to empty the database again.
    if (errors_.Failed()) {
        database.Clear();
        return false;
    }
    return true;
}

}  // namespace tarn
