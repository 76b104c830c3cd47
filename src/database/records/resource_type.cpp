/*
 * Converts resource types to and from their words through the shared table of resource kinds, and
 * accepts a stored byte only within the range of known types.
 */
#include "database/records/resource_type.h"

#include "database/records/resource_kind.h"

namespace tarn {

std::string_view ResourceTypeWord(ResourceType type) {
    const ResourceKind* kind = FindResourceKind(type);
    return kind ? kind->Word : std::string_view("unknown");
}

std::optional<ResourceType> ResourceTypeFromWord(std::string_view word) {
    for (const ResourceKind& kind : ResourceKinds()) {
        if (kind.Word == word) return kind.Type;
    }
    return std::nullopt;
}

std::optional<ResourceType> ResourceTypeFromByte(std::uint8_t value) {
    // Both ends are included: 1 and 11 pass, 0 and 12 give nullopt.
    if (value < kFirstResourceType || value > kLastResourceType) return std::nullopt;
    return static_cast<ResourceType>(value);
}

}  // namespace tarn
