#include "database/text/json_text.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// One open object or array while the document is built.
struct OpenValue {
    Json* Value = nullptr;
    std::size_t Count = 0;  // elements finished so far (arrays)
    std::string Key;        // the key being read (objects)
    bool HasKey = false;    // a key has been read (objects)
    std::unordered_set<std::string> Keys;
};

// Builds the document from the library's events in one pass, checking as it
// goes: keys given twice, objects with more keys than any database object,
// nesting, the values of one record, and the shape's top-level keys. Records
// of the shape's record array are handed on as soon as they are complete.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    DocumentBuilder(Json& document, const JsonDocumentShape& shape)
        : document_(document), shape_(shape) {}

    bool null() override { return Scalar(Json(nullptr)); }
    bool boolean(bool value) override { return Scalar(Json(value)); }
    bool number_integer(number_integer_t value) override { return Scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override {
        return Scalar(Json(value));
    }
    bool string(string_t& value) override { return Scalar(Json(std::move(value))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& key) override {
        OpenValue& open = open_.back();
        open.Key = key;
        open.HasKey = true;
        if (!NewKey(open, key)) return Fail("given twice");
        if (open.Value->size() >= kMaxObjectKeys) {
            return Fail("more than " + std::to_string(kMaxObjectKeys) +
                        " fields, more than any object of a database has");
        }
        if (open_.size() == 1 && !shape_.TopKeys.empty() &&
            std::find(shape_.TopKeys.begin(), shape_.TopKeys.end(), key) == shape_.TopKeys.end()) {
            return Fail("unknown field");
        }
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        if (Error.empty()) Error = "not JSON: " + ParseMessage(e);
        return false;
    }

    std::string Error;

private:
    static std::string ParseMessage(const std::exception& e);

    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const OpenValue& value = open_[i];
            if (value.Value->is_array()) {
                path += "[" + std::to_string(value.Count) + "]";
            } else if (value.HasKey) {
                if (!path.empty()) path += '.';
                path += value.Key;
            }
        }
        return path;
    }

    bool Fail(const std::string& what) {
        if (Error.empty()) {
            const std::string path = Path();
            Error = path.empty() ? what : path + ": " + what;
        }
        return false;
    }

    // Small objects (a map cell, a tile entry) are searched where their keys
    // already are; a set is built only for larger ones, so the check stays
    // linear in the text either way.
    static bool NewKey(OpenValue& open, const std::string& key) {
        const auto& object = open.Value->get_ref<const Json::object_t&>();
        constexpr std::size_t kSearched = 16;
        if (object.size() < kSearched) {
            for (const auto& item : object) {
                if (item.first == key) return false;
            }
            return true;
        }
        if (open.Keys.empty()) {
            for (const auto& item : object) open.Keys.insert(item.first);
        }
        return open.Keys.insert(key).second;
    }

    // True while the value being read belongs to the shape's record array.
    bool InRecordArray() const {
        return open_.size() >= 2 && open_[0].Value->is_object() &&
               open_[0].Key == shape_.RecordArray && open_[1].Value->is_array();
    }

    // Counts a value against the record it belongs to.
    bool Count() {
        if (shape_.RecordArray.empty() || (InRecordArray() && open_.size() >= 2)) {
            if (++recordValues_ > kMaxRecordValues) {
                return Fail("too many values for one record (more than " +
                            std::to_string(kMaxRecordValues) + ")");
            }
        }
        return true;
    }

    // Where a new value goes: the element slot of the innermost open value.
    Json* Place(Json&& value) {
        if (open_.empty()) {
            document_ = std::move(value);
            return &document_;
        }
        OpenValue& open = open_.back();
        if (open.Value->is_array()) {
            open.Value->push_back(std::move(value));
            return &open.Value->back();
        }
        // The key is new (checked above), so this appends without a search.
        auto& object = open.Value->get_ref<Json::object_t&>();
        object.emplace_back(open.Key, std::move(value));
        return &object.back().second;
    }

    bool Scalar(Json&& value) {
        if (!Count()) return false;
        if (!shape_.RecordArray.empty() && open_.size() == 2 && InRecordArray()) {
            return Fail("expected an object");
        }
        Place(std::move(value));
        return Finished();
    }

    bool Open(Json&& value) {
        if (open_.size() >= kMaxJsonDepth) {
            return Fail("nested more than " + std::to_string(kMaxJsonDepth) + " deep");
        }
        if (!Count()) return false;
        Json* placed = Place(std::move(value));
        open_.push_back(OpenValue{placed, 0, {}, false, {}});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return Finished();
    }

    // A value was completed inside the innermost open value.
    bool Finished() {
        if (open_.empty()) return true;
        OpenValue& open = open_.back();
        if (!open.Value->is_array()) return true;
        const std::size_t index = open.Count++;
        if (open_.size() == 2 && InRecordArray()) {
            recordValues_ = 0;
            if (shape_.OnRecord) {
                std::string why;
                const bool taken = shape_.OnRecord(index, open.Value->back(), why);
                open.Value->erase(open.Value->size() - 1);
                if (!taken) {
                    if (Error.empty()) Error = why;
                    return false;
                }
            }
        }
        return true;
    }

    Json& document_;
    const JsonDocumentShape& shape_;
    std::vector<OpenValue> open_;
    std::size_t recordValues_ = 0;
};

// The library's message without its "[json.exception...] " tag, on one line.
std::string DocumentBuilder::ParseMessage(const std::exception& e) {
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

// Line and column (from 1) of a byte of the text.
std::string Position(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library takes a NUL byte for the end of its input and buffers a whole
// string before it reports it: one cheap pass finds both before it starts.
bool CheckRawText(std::string_view text, std::string& error) {
    bool inString = false;
    std::size_t stringStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            error = "not JSON: a NUL byte at " + Position(text, i);
            return false;
        }
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            } else if (i - stringStart > kMaxJsonStringLength) {
                error = "not a database: a string longer than " +
                        std::to_string(kMaxJsonStringLength) + " characters at " +
                        Position(text, stringStart);
                return false;
            }
        } else if (c == '"') {
            inString = true;
            stringStart = i;
        }
    }
    return true;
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

bool ParseJsonText(std::string_view text, Json& document, std::string& error,
                   const JsonDocumentShape& shape) {
    document = Json();
    if (!CheckRawText(text, error)) return false;
    DocumentBuilder builder(document, shape);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        error = builder.Error.empty() ? "not JSON" : builder.Error;
        document = Json();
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
