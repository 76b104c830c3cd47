#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/resource_type.h"

namespace tarn {

class GameDatabase;
class Resource;

// One field of a record that the check resolves to a resource by name: the
// record holding it, the type the name must be of, the designer's words for
// the field ("starting skill 1", "sector 2 Midi", "Tile Image") and the name
// it holds. SetName writes another name into the field.
struct ResourceReference {
    Resource* Holder = nullptr;
    ResourceType Target = ResourceType::Map;
    std::string Label;
    std::string Name;
    std::function<void(const std::string&)> SetName;
};

// Every non-empty reference field of one record, in the order its Check
// resolves them. Script function names are not resource names and are not listed.
std::vector<ResourceReference> ListReferences(Resource& holder);

// The fields of the database's records that name this resource: the name
// (ignoring case) in a field of the resource's own type. The resource's own
// fields count too (a map whose exit leads to itself).
std::vector<ResourceReference> ReferencesTo(const GameDatabase& database, std::string_view name,
                                            ResourceType type);

// How a reference reads for the designer: "class WARRIOR: starting skill 1",
// "options: Tile Image".
std::string DescribeReference(const ResourceReference& reference);

// How many different records hold the references.
std::size_t CountHolders(const std::vector<ResourceReference>& references);

}  // namespace tarn
