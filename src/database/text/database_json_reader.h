#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "database/bytes/byte_buffer.h"
#include "database/game_database.h"
#include "database/records/resource.h"
#include "database/records/resource_name.h"
#include "database/text/json_fields.h"

namespace tarn {

// Reads back what DatabaseToJson and ResourceToJson write, so a database kept
// as text rebuilds the same file. Every field is required; a value outside
// its field's range, a text over its limit, an unknown type or field, a name
// used twice in any letter case, or a record its own reader would refuse
// fails with one line naming the place. Texts are single-byte (U+0001 to
// U+00FF); the scripts' text may also be an array of its lines.
class DatabaseJsonReader {
public:
    DatabaseJsonReader();

    // A whole dump: Reserved, IndexCounter and Resources, into an empty
    // database. False (database cleared) with Error() set.
    bool ReadDatabase(const nlohmann::ordered_json& document, GameDatabase& database);

    // One resource object at place ("Resources[3]", or "map/TOWN.json: " for
    // an object that is a file of its own); null after failing.
    std::unique_ptr<Resource> ReadResource(const nlohmann::ordered_json& object,
                                           const std::string& place);
    // Appends a resource read by ReadResource; namePlace is where its name was
    // given, for the message when the name is already in use.
    bool AddResource(GameDatabase& database, std::unique_ptr<Resource> resource,
                     const std::string& namePlace);

    JsonReadErrors& Errors() { return errors_; }
    const std::string& Error() const { return errors_.Error(); }

private:
    JsonReadErrors errors_;
    // Each record is written and read back by its own record code, once.
    ByteBuffer record_;
    // Where each name was first given, letter case ignored.
    std::unordered_map<std::string, std::string, NameHash, NameEqual> namePlaces_;
};

}  // namespace tarn
