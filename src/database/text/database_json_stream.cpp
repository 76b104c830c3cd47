#include "database/text/database_json_stream.h"

#include <string>

#include "database/text/database_json.h"

namespace tarn {
namespace {

// One resource as it stands inside the document: every line but the first
// indented by the two levels above it.
std::string ResourceText(const Resource& resource) {
    const std::string text = ResourceToJson(resource).dump(2);
    std::string indented;
    indented.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        indented += c;
        // A line break inside a string is written as an escape, so every
        // raw one lies between two values.
        if (c == '\n') indented += "    ";
    }
    return indented;
}

}  // namespace

bool WriteDatabaseJson(const GameDatabase& database,
                       const std::function<bool(std::string_view)>& write,
                       ResourceProgress* progress) {
    nlohmann::ordered_json head;
    head["Reserved"] = database.Reserved;
    head["IndexCounter"] = database.IndexCounter;
    std::string text = "{\n";
    for (auto it = head.begin(); it != head.end(); ++it) {
        text += "  " + nlohmann::ordered_json(it.key()).dump() + ": " + it.value().dump() + ",\n";
    }
    const auto& resources = database.Resources();
    if (resources.empty()) return write(text + "  \"Resources\": []\n}\n");
    text += "  \"Resources\": [\n";
    if (!write(text)) return false;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (progress != nullptr)
            progress->Advance(i, resources.size(), resources[i]->ResourceName());
        text = "    " + ResourceText(*resources[i]) + (i + 1 < resources.size() ? ",\n" : "\n");
        if (!write(text)) return false;
    }
    if (progress != nullptr) progress->Advance(resources.size(), resources.size(), "");
    return write("  ]\n}\n");
}

}  // namespace tarn
