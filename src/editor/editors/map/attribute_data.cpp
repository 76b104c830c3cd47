/*
 * Converts the data bytes of a map cell's attribute to editable fields and back. Light is three
 * plain bytes; every other kind that carries data is a fixed part, possibly empty, followed by a
 * NUL-terminated name. Reading, building and measuring each follow this layout separately, so a
 * change to a kind must be made in all of them and in NameOffset.
 */
#include "editor/editors/map/attribute_data.h"

#include "database/records/attribute_name.h"
#include "database/records/map_resource.h"

namespace tarn {

namespace {

// The bytes before the name: the fixed part of each kind that has a name.
std::size_t NameOffset(int kind) {
    // An object has 6 bytes before its name: four for the value and two for the spawn time. A
    // script has none, so its name starts at 0.
    switch (static_cast<CellAttribute>(kind)) {
        case CellAttribute::Warp:
        case CellAttribute::Npc:
            return 2;
        case CellAttribute::Object:
            return 6;
        case CellAttribute::Wav:
            return 1;
        default:
            return 0;
    }
}

bool HasName(int kind) {
    return AttributeCarriesData(kind) && kind != static_cast<int>(CellAttribute::Light);
}

// The caller must make sure that at + 1 is within the data. The low byte comes first: 0x2C, 0x01
// reads as 300.
std::uint16_t U16At(const CellBytes& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

void PushU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

bool AttributeCarriesData(int kind) {
    switch (static_cast<CellAttribute>(kind)) {
        case CellAttribute::Warp:
        case CellAttribute::Object:
        case CellAttribute::Npc:
        case CellAttribute::Light:
        case CellAttribute::Wav:
        case CellAttribute::Script:
            return true;
        default:
            return false;
    }
}

AttributeFields ReadAttributeFields(int kind, const CellBytes& data) {
    AttributeFields fields;
    if (!AttributeCarriesData(kind)) return fields;
    if (kind == static_cast<int>(CellAttribute::Light)) {
        // Bytes beyond the third are ignored, not refused.
        if (data.size() < 3) return fields;
        fields.Intensity = data[0];
        fields.Falloff = data[1];
        fields.Flicker = data[2];
        return fields;
    }
    std::string name;
    // This must succeed before the fixed bytes are indexed below, since data shorter than the
    // fixed part fails here.
    if (!ReadAttributeName(data, NameOffset(kind), name)) return fields;
    fields.Name = name;
    switch (static_cast<CellAttribute>(kind)) {
        case CellAttribute::Warp:
            fields.X = data[0];
            fields.Y = data[1];
            break;
        case CellAttribute::Object: {
            // Each byte is widened to unsigned before the shift, because shifting a byte of 0x80
            // or more by 24 does not fit a signed int. Four bytes of 0xFF give -1.
            const std::uint32_t value = static_cast<std::uint32_t>(data[0]) |
                                        (static_cast<std::uint32_t>(data[1]) << 8) |
                                        (static_cast<std::uint32_t>(data[2]) << 16) |
                                        (static_cast<std::uint32_t>(data[3]) << 24);
            fields.Value = static_cast<std::int32_t>(value);
            fields.SpawnTime = U16At(data, 4);
            break;
        }
        case CellAttribute::Npc:
            fields.SpawnTime = U16At(data, 0);
            break;
        case CellAttribute::Wav:
            fields.PlayInterval = data[0];
            break;
        default:
            break;
    }
    return fields;
}

std::size_t AttributeDataLength(int kind, const AttributeFields& fields) {
    if (!AttributeCarriesData(kind)) return 0;
    if (kind == static_cast<int>(CellAttribute::Light)) return 3;
    // An object named "Key" takes 6 + 3 + 1 = 10 bytes, the last being the NUL.
    return NameOffset(kind) + fields.Name.size() + 1;
}

std::vector<std::uint8_t> BuildAttributeData(int kind, const AttributeFields& fields) {
    std::vector<std::uint8_t> out;
    switch (static_cast<CellAttribute>(kind)) {
        case CellAttribute::Warp:
            out = {fields.X, fields.Y};
            break;
        case CellAttribute::Object: {
            // Shifting the unsigned form keeps negative values exact: -2 becomes FE FF FF FF.
            const auto value = static_cast<std::uint32_t>(fields.Value);
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<std::uint8_t>(value >> shift));
            PushU16(out, fields.SpawnTime);
            break;
        }
        case CellAttribute::Npc:
            PushU16(out, fields.SpawnTime);
            break;
        case CellAttribute::Light:
            return {fields.Intensity, fields.Falloff, fields.Flicker};
        case CellAttribute::Wav:
            out = {fields.PlayInterval};
            break;
        case CellAttribute::Script:
            break;
        default:
            return {};
    }
    // The name goes last because its length varies. An empty name still adds its NUL, so a script
    // without a name is one byte, not empty data.
    if (HasName(kind)) {
        out.insert(out.end(), fields.Name.begin(), fields.Name.end());
        out.push_back(0);
    }
    return out;
}

}  // namespace tarn
