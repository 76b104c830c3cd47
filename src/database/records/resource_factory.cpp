/*
 * Makes a resource from its type through the kind table, giving null for an unknown type.
 */
#include "database/records/resource_factory.h"

#include "database/records/resource_kind.h"

namespace tarn {

std::unique_ptr<Resource> CreateResource(ResourceType type) {
    const ResourceKind* kind = FindResourceKind(type);
    return kind ? kind->Create() : nullptr;
}

}  // namespace tarn
