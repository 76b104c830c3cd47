#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tarn {

// Reads a JSON document whose keys keep their order. False with error set to
// one line (where the text stops being JSON, or the path of a key given twice
// in one object: a repeated key would silently drop one of the values).
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& document, std::string& error);

// The document as text meant for version control: two-space indentation, and
// every object or array that holds no object or array written on one line, so
// that one map cell or one tile entry is one line of a diff. Ends with a line
// break.
std::string JsonLines(const nlohmann::ordered_json& document);

}  // namespace tarn
