#include "database/json_text.h"

#include <set>
#include <vector>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// Where the parser is: one frame per open object or array.
struct OpenValue {
    bool IsArray = false;
    std::size_t Count = 0;  // elements finished so far (arrays)
    std::string Key;        // the key being read (objects)
    std::set<std::string> Keys;
};

std::string PathOf(const std::vector<OpenValue>& open) {
    std::string path;
    for (const OpenValue& value : open) {
        if (value.IsArray) {
            path += "[" + std::to_string(value.Count) + "]";
        } else {
            if (!path.empty()) path += '.';
            path += value.Key;
        }
    }
    return path;
}

// The library's message without its "[json.exception...] " tag, on one line.
std::string ParseMessage(const std::exception& e) {
    std::string message = e.what();
    if (!message.empty() && message.front() == '[') {
        const std::size_t end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return message;
}

bool IsFlat(const Json& value) {
    if (!value.is_structured()) return true;
    for (const auto& item : value) {
        if (item.is_structured()) return false;
    }
    return true;
}

std::string Scalar(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

std::string FlatLine(const Json& value) {
    if (!value.is_structured()) return Scalar(value);
    std::string line = value.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) line += ", ";
        first = false;
        if (value.is_object()) line += Scalar(Json(it.key())) + ": ";
        line += Scalar(*it);
    }
    return line + (value.is_object() ? "}" : "]");
}

void WriteLines(const Json& value, int indent, std::string& out) {
    if (IsFlat(value)) {
        out += FlatLine(value);
        return;
    }
    const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (value.is_object()) out += Scalar(Json(it.key())) + ": ";
        WriteLines(*it, indent + 2, out);
    }
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += value.is_object() ? "}" : "]";
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& document, std::string& error) {
    std::vector<OpenValue> open;
    std::string repeated;
    auto finishElement = [&] {
        if (!open.empty() && open.back().IsArray) ++open.back().Count;
    };
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open.push_back(OpenValue{});
                break;
            case Json::parse_event_t::array_start:
                open.emplace_back();
                open.back().IsArray = true;
                break;
            case Json::parse_event_t::key: {
                OpenValue& object = open.back();
                object.Key = parsed.get<std::string>();
                if (!object.Keys.insert(object.Key).second && repeated.empty()) {
                    repeated = PathOf(open);
                }
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                open.pop_back();
                finishElement();
                break;
            case Json::parse_event_t::value:
                finishElement();
                break;
        }
        return true;
    };
    try {
        document = Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::exception& e) {
        error = "not JSON: " + ParseMessage(e);
        return false;
    }
    if (!repeated.empty()) {
        error = repeated + ": given twice";
        return false;
    }
    return true;
}

std::string JsonLines(const Json& document) {
    std::string out;
    WriteLines(document, 0, out);
    out += '\n';
    return out;
}

}  // namespace tarn
