#pragma once

#include <cstddef>
#include <string>

#include "database/records/cell_bytes.h"

namespace tarn {

// The NUL-terminated name that starts at offset of a cell attribute's data
// (the map, object, NPC, sound or script it names); false when the data is
// no longer than offset or the NUL is missing.
bool ReadAttributeName(const CellBytes& data, std::size_t offset, std::string& name);

}  // namespace tarn
