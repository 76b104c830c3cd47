#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarn {

// Stored as one byte in every record header.
enum class ResourceType : std::uint8_t {
    Map = 1,
    Object = 2,
    Npc = 3,
    Scripts = 4,
    Options = 5,
    Class = 6,
    Wav = 7,
    Midi = 8,
    Image = 9,
    Skill = 10,
    Show = 11,
};

inline constexpr int kFirstResourceType = 1;
inline constexpr int kLastResourceType = 11;

// The word used in messages and listings: "map", "object", ... "show".
std::string_view ResourceTypeWord(ResourceType type);
// The type whose word is given (exact lower-case match), if any.
std::optional<ResourceType> ResourceTypeFromWord(std::string_view word);
// The type stored as this byte, if it is one of the eleven.
std::optional<ResourceType> ResourceTypeFromByte(std::uint8_t value);

}  // namespace tarn
