/*
 * Copies a name out of raw attribute bytes, leaving name untouched on failure.
 */
#include "database/records/attribute_name.h"

#include <cstdint>
#include <cstring>

namespace tarn {

bool ReadAttributeName(const CellBytes& data, std::size_t offset, std::string& name) {
    // Keeps the subtraction below from wrapping, as 4 bytes with offset 5 would.
    if (data.size() <= offset) return false;
    const void* nul = std::memchr(data.data() + offset, 0, data.size() - offset);
    if (nul == nullptr) return false;
    name.assign(reinterpret_cast<const char*>(data.data() + offset),
                static_cast<const std::uint8_t*>(nul) - (data.data() + offset));
    return true;
}

}  // namespace tarn
