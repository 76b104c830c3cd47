/*
 * Reads JSON text strictly and writes it back in a layout made for people. ParseJsonText goes over
 * the text twice: JsonChecker follows the parser's events, keeping a stack of open objects and
 * arrays so that it can name the place of a repeated key, and only text that passes is built into
 * a document. JsonLines walks a document recursively, putting each value without nested containers
 * on one line and opening the others over several.
 */
#include "database/json_text.h"

#include <vector>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// Where the parser is: one frame per open object or array.
struct OpenValue {
    bool IsArray = false;
    std::size_t Count = 0;          // elements finished so far (arrays)
    std::vector<std::string> Keys;  // keys so far (objects); the last is being read
};

// Joins the frames from the outermost in. An object at key "items", an array with two elements
// finished and an object at key "name" give "items[2].name": the count of finished elements is the
// position of the one being read.
std::string PathOf(const std::vector<OpenValue>& open) {
    std::string path;
    for (const OpenValue& value : open) {
        if (value.IsArray) {
            path += "[" + std::to_string(value.Count) + "]";
        } else if (!value.Keys.empty()) {
            if (!path.empty()) path += '.';
            path += value.Keys.back();
        }
    }
    return path;
}

// A first pass over the text that builds nothing: it finds where the text
// stops being JSON and the first key given twice in one object. (The
// library's own parser keeps the last of two equal keys without a word.)
class JsonChecker : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Element(); }
    bool boolean(bool) override { return Element(); }
    bool number_integer(number_integer_t) override { return Element(); }
    bool number_unsigned(number_unsigned_t) override { return Element(); }
    bool number_float(number_float_t, const string_t&) override { return Element(); }
    bool string(string_t&) override { return Element(); }
    bool binary(binary_t&) override { return Element(); }
    bool start_object(std::size_t) override {
        open_.emplace_back();
        return true;
    }
    bool key(string_t& key) override {
        std::vector<std::string>& keys = open_.back().Keys;
        for (const std::string& earlier : keys) {
            if (earlier == key) {
                // The repeated key is added too, so that PathOf, which takes the last key, names
                // it.
                keys.push_back(key);
                Error = PathOf(open_) + ": given twice";
                return false;
            }
        }
        keys.push_back(key);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override {
        open_.emplace_back();
        open_.back().IsArray = true;
        return true;
    }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Returning false stops the parse, and ParseJsonText passes this text on.
        Error = "not JSON: " + ParseMessage(e);
        return false;
    }

    std::string Error;

private:
    static std::string ParseMessage(const std::exception& e);
    // Counts a finished value in the array around it. In an object the keys mark the place, and at
    // the top level there is no frame to count in.
    bool Element() {
        if (!open_.empty() && open_.back().IsArray) ++open_.back().Count;
        return true;
    }
    bool Close() {
        // The closed container leaves the stack first, because it is itself one finished element
        // of whatever holds it.
        open_.pop_back();
        return Element();
    }

    std::vector<OpenValue> open_;
};

// The library's message without its "[json.exception...] " tag, on one line.
std::string JsonChecker::ParseMessage(const std::exception& e) {
    std::string message = e.what();
    if (!message.empty() && message.front() == '[') {
        const std::size_t end = message.find("] ");
        // Removes through the bracket and the space after it; a message without "] " stays whole.
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return message;
}

// An empty object or array is flat, but one nested in another still makes the outer one open over
// several lines.
bool IsFlat(const Json& value) {
    if (!value.is_structured()) return true;
    for (const auto& item : value) {
        if (item.is_structured()) return false;
    }
    return true;
}

std::string Scalar(const Json& value) {
    // The indent of -1 keeps the text on one line, false leaves non-ASCII characters unescaped,
    // and strict throws on invalid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

std::string FlatLine(const Json& value) {
    if (!value.is_structured()) return Scalar(value);
    std::string line = value.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) line += ", ";
        first = false;
        // The key goes through Scalar as a JSON string, which adds its quotes and escapes.
        if (value.is_object()) line += Scalar(Json(it.key())) + ": ";
        line += Scalar(*it);
    }
    return line + (value.is_object() ? "}" : "]");
}

// Writes value where out stands; the caller has already indented that line and adds what follows.
// At indent 0, {"a": [1, 2], "b": {"c": [3]}} puts "a": [1, 2] on one line two spaces in, while
// "b" opens and has "c" four spaces in.
void WriteLines(const Json& value, int indent, std::string& out) {
    if (IsFlat(value)) {
        out += FlatLine(value);
        return;
    }
    const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // The comma goes before each item but the first, so none follows the last.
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
    JsonChecker checker;
    if (!Json::sax_parse(text.begin(), text.end(), &checker)) {
        error = checker.Error.empty() ? "not JSON" : checker.Error;
        return false;
    }
    try {
        // document is assigned only after the parse has succeeded, so a failure leaves the
        // caller's value alone.
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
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
