#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "database/records/resource_type.h"

namespace tarn {

class JsonFields;
class Resource;

// One kind of resource: its stored type number, the word the text form and
// the messages use, and what the database does with it through its field
// list. The editor part of a kind is registered from the editor.
struct ResourceKind {
    ResourceType Type;
    std::string_view Word;
    // A default-constructed resource of the kind.
    std::unique_ptr<Resource> (*Create)();
    // The fields after ResourceName into, and out of, the resource's JSON
    // object; the resource must be of this kind.
    void (*WriteJson)(const Resource& resource, nlohmann::ordered_json& object);
    void (*ReadJson)(JsonFields& fields, Resource& resource);
};

// The eleven kinds in type-number order.
std::span<const ResourceKind> ResourceKinds();
// The kind of a type; null for a value that is none of the eleven.
const ResourceKind* FindResourceKind(ResourceType type);

}  // namespace tarn
