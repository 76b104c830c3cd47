/*
 * Builds the JSON form of one resource or a whole database, with keys in the order they are set
 * here, so the order of these assignments is the order in the text.
 */
#include "database/text/database_json.h"

#include <string>

#include "database/records/resource_kind.h"
#include "database/text/json_record_fields.h"

namespace tarn {

using Json = nlohmann::ordered_json;

Json ResourceToJson(const Resource& resource) {
    Json j;
    j["Type"] = std::string(ResourceTypeWord(resource.GetType()));
    j["Index"] = resource.Index;
    j["ResourceName"] = JsonUtf8(resource.ResourceName());
    // A type without a kind is written with the three shared fields alone.
    if (const ResourceKind* kind = FindResourceKind(resource.GetType())) {
        kind->WriteJson(resource, j);
    }
    return j;
}

Json DatabaseToJson(const GameDatabase& database) {
    Json j;
    j["Reserved"] = database.Reserved;
    j["IndexCounter"] = database.IndexCounter;
    Json resources = Json::array();
    for (const auto& resource : database.Resources())
        resources.push_back(ResourceToJson(*resource));
    j["Resources"] = std::move(resources);
    return j;
}

}  // namespace tarn
