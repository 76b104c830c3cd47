/*
 * Converts between resource types, their words and their stored bytes, with one word table indexed
 * by the type's numeric value.
 */
#include "database/resource_type.h"

#include <array>

namespace tarn {
namespace {

// The order must follow the enum: Midi is 8, so its word sits at index 8. Slot 0 belongs to no
// type and keeps the others aligned.
constexpr std::array<std::string_view, 12> kWords = {"",        "map",     "object", "npc",
                                                     "scripts", "options", "class",  "wav",
                                                     "midi",    "image",   "skill",  "show"};

}  // namespace

std::string_view ResourceTypeWord(ResourceType type) {
    const auto value = static_cast<std::size_t>(type);
    // The bound check keeps a value such as 12 from reading past the table.
    return value < kWords.size() ? kWords[value] : std::string_view("unknown");
}

std::optional<ResourceType> ResourceTypeFromWord(std::string_view word) {
    for (std::size_t i = kFirstResourceType; i < kWords.size(); ++i) {
        if (kWords[i] == word) return static_cast<ResourceType>(i);
    }
    return std::nullopt;
}

std::optional<ResourceType> ResourceTypeFromByte(std::uint8_t value) {
    if (value < kFirstResourceType || value > kLastResourceType) return std::nullopt;
    return static_cast<ResourceType>(value);
}

}  // namespace tarn
