#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace tarn {

// How a difference names its place in a resource's text form: "JoinScript",
// "Sectors[2].Name", "UserData[3]", and map cells by position, "cell (3, 4)
// GroundTile" (column, then row).
std::string KeyPath(const std::string& path, const std::string& key);
std::string ItemPath(const std::string& path, std::size_t index);

// A value as differences show it: compact JSON (texts quoted), "(none)" for
// a value that is not there.
std::string ValueText(const nlohmann::ordered_json* value);

}  // namespace tarn
