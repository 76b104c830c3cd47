#include "database/team/field_path.h"

#include "database/records/map_resource.h"

namespace tarn {

std::string KeyPath(const std::string& path, const std::string& key) {
    if (path.empty()) return key;
    // A cell's fields follow its position after a space, as designers say it.
    if (path.back() == ')') return path + " " + key;
    return path + "." + key;
}

std::string ItemPath(const std::string& path, std::size_t index) {
    if (path == "Cells") {
        // Cells are stored row by row, each row from left to right.
        const std::size_t column = index % MapResource::kColumns;
        const std::size_t row = index / MapResource::kColumns;
        return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
    }
    return path + "[" + std::to_string(index) + "]";
}

std::string ValueText(const nlohmann::ordered_json* value) {
    if (value == nullptr) return "(none)";
    return value->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tarn
