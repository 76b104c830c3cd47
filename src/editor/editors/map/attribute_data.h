#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records/cell_bytes.h"

namespace tarn {

// The values of one attribute's data, whatever its kind; each kind uses some
// of them (warp: X, Y and the map name; object: Value, SpawnTime and the
// object name; NPC: SpawnTime and the name; light: Intensity, Falloff and
// Flicker; wav: PlayInterval and the name; script: the name).
struct AttributeFields {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::string Name;
    std::int32_t Value = 0;
    std::uint16_t SpawnTime = 0;
    std::uint8_t Intensity = 0;
    std::uint8_t Falloff = 0;
    std::uint8_t Flicker = 0;
    std::uint8_t PlayInterval = 0;
};

// The data of a kind can be at most this long in total.
inline constexpr std::size_t kAttributeDataLimit = 255;

// Whether attributes of this kind carry data (warp, object, NPC, light, wav
// and script do; door, keep and the kinds without a meaning do not).
bool AttributeCarriesData(int kind);

// Reads a cell's data the way the check does. A kind whose data is shorter
// than its fixed part, or whose name has no terminating NUL, reads as the
// defaults, as does a kind without data.
AttributeFields ReadAttributeFields(int kind, const CellBytes& data);

// The length the data of kind with these fields has, names with their NUL;
// 0 for kinds without data. May exceed kAttributeDataLimit.
std::size_t AttributeDataLength(int kind, const AttributeFields& fields);

// The data bytes of kind with these fields (integers little-endian, names
// NUL-terminated); empty for kinds without data.
std::vector<std::uint8_t> BuildAttributeData(int kind, const AttributeFields& fields);

}  // namespace tarn
