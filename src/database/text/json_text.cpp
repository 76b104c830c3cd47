#include "database/text/json_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// One open object or array while the document is built. An object's key is
// placed in it (with a null value) as soon as it is read.
struct OpenValue {
    Json* Value = nullptr;
    std::size_t Count = 0;  // elements finished so far (arrays)
    bool HasKey = false;    // a key has been read (objects)
    // The keys of an object too large to search, made when it gets there.
    std::unique_ptr<std::unordered_set<std::string>> Keys;
};

// Builds the document from a reader's events in one pass, checking as it
// goes: keys given twice, objects with more keys than any database object,
// nesting, the values of one record, and the shape's top-level keys. Records
// of the shape's record array are handed on as soon as they are complete.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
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
        const bool isNew = NewKey(open, key);
        auto& object = open.Value->get_ref<Json::object_t&>();
        const std::size_t before = object.size();
        // The key is new or the parse stops here, so this appends without a
        // search.
        object.emplace_back(std::move(key), nullptr);
        open.HasKey = true;
        if (!isNew) return Fail("given twice");
        if (before >= kMaxObjectKeys) {
            return Fail("more than " + std::to_string(kMaxObjectKeys) +
                        " fields, more than any object of a database has");
        }
        const std::string& added = object.back().first;
        if (open_.size() == 1 && !shape_.TopKeys.empty() &&
            std::find(shape_.TopKeys.begin(), shape_.TopKeys.end(), added) ==
                shape_.TopKeys.end()) {
            return Fail("unknown field");
        }
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        if (Error.empty()) {
            Error = "not JSON: ";
            Error += ParseMessage(e);
        }
        return false;
    }

    // The library's message without its "[json.exception...] " tag, on one
    // line.
    static std::string ParseMessage(const std::exception& e);

    std::string Error;

private:
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const OpenValue& value = open_[i];
            if (value.Value->is_array()) {
                path += '[';
                path += std::to_string(value.Count);
                path += ']';
            } else if (value.HasKey) {
                if (!path.empty()) path += '.';
                path += CurrentKey(value);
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

    static const std::string& CurrentKey(const OpenValue& open) {
        return open.Value->get_ref<const Json::object_t&>().back().first;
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
        if (!open.Keys) {
            open.Keys = std::make_unique<std::unordered_set<std::string>>();
            for (const auto& item : object) open.Keys->insert(item.first);
        }
        return open.Keys->insert(key).second;
    }

    // True while the value being read belongs to the shape's record array.
    bool InRecordArray() const { return recordArrayOpen_; }

    // Whether the array just opened at the second level is the shape's
    // record array: set when it opens, so the values inside need not look.
    bool OpensRecordArray() const {
        return open_.size() == 2 && open_[0].Value->is_object() && open_[0].HasKey &&
               !shape_.RecordArray.empty() && CurrentKey(open_[0]) == shape_.RecordArray &&
               open_[1].Value->is_array();
    }

    // Counts a value against the record it belongs to.
    bool Count() {
        if (shape_.RecordArray.empty() || InRecordArray()) {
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
        // The key was placed when it was read.
        Json& slot = open.Value->get_ref<Json::object_t&>().back().second;
        slot = std::move(value);
        return &slot;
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
        // An object is usually shaped like the one before it in the same
        // array (map cells, tile entries): room for as many keys at once.
        std::size_t keys = 0;
        if (value.is_object() && !open_.empty() && open_.back().Value->is_array() &&
            !open_.back().Value->empty() && open_.back().Value->back().is_object()) {
            keys = open_.back().Value->back().size();
        }
        Json* placed = Place(std::move(value));
        if (keys != 0) placed->get_ref<Json::object_t&>().reserve(keys);
        open_.push_back(OpenValue{placed, 0, false, nullptr});
        if (OpensRecordArray()) recordArrayOpen_ = true;
        return true;
    }

    bool Close() {
        open_.pop_back();
        if (open_.size() < 2) recordArrayOpen_ = false;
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
    bool recordArrayOpen_ = false;
};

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

// Reads the text for the builder: white space, the structure and plain
// tokens (strings of printable ASCII without escapes, whole numbers of up to
// 18 digits, true, false, null) here, every other token by the library's own
// lexer, so that the builder gets exactly the events the library's parser
// would give. Where the text stops being JSON it says so without a message:
// the library's parser is then run over the whole text for its own.
class QuickReader {
public:
    enum class Outcome { Done, Stopped, NotJson };

    QuickReader(std::string_view text, DocumentBuilder& sax)
        : at_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

    Outcome Read() {
        // A byte order mark is skipped at the start only, as the library does.
        if (at_ != end_ && static_cast<unsigned char>(*at_) == 0xEF) {
            if (end_ - at_ < 3 || static_cast<unsigned char>(at_[1]) != 0xBB ||
                static_cast<unsigned char>(at_[2]) != 0xBF) {
                return Outcome::NotJson;
            }
            at_ += 3;
        }
        std::vector<char> open;  // '{' or '[' for each open value
        enum class Next { Value, Key, AfterValue } next = Next::Value;
        for (;;) {
            SkipSpace();
            if (next == Next::Value) {
                if (at_ == end_) return Outcome::NotJson;
                if (*at_ == '{' || *at_ == '[') {
                    const bool object = *at_ == '{';
                    ++at_;
                    if (!(object ? sax_.start_object(kUnknownSize)
                                 : sax_.start_array(kUnknownSize))) {
                        return Outcome::Stopped;
                    }
                    SkipSpace();
                    if (at_ != end_ && *at_ == (object ? '}' : ']')) {
                        ++at_;
                        if (!(object ? sax_.end_object() : sax_.end_array()))
                            return Outcome::Stopped;
                        next = Next::AfterValue;
                        continue;
                    }
                    open.push_back(object ? '{' : '[');
                    next = object ? Next::Key : Next::Value;
                    continue;
                }
                const Outcome scalar = Scalar();
                if (scalar != Outcome::Done) return scalar;
                next = Next::AfterValue;
            } else if (next == Next::Key) {
                if (at_ == end_ || *at_ != '"') return Outcome::NotJson;
                if (PlainString()) {
                    if (!sax_.key(text_)) return Outcome::Stopped;
                } else {
                    Lexer lexer = LexerHere();
                    if (lexer.scan() != Token::value_string) return Outcome::NotJson;
                    at_ += lexer.get_position().chars_read_total;
                    if (!sax_.key(lexer.get_string())) return Outcome::Stopped;
                }
                SkipSpace();
                if (at_ == end_ || *at_ != ':') return Outcome::NotJson;
                ++at_;
                next = Next::Value;
            } else {
                if (open.empty()) return at_ == end_ ? Outcome::Done : Outcome::NotJson;
                if (at_ == end_) return Outcome::NotJson;
                const bool object = open.back() == '{';
                if (*at_ == ',') {
                    ++at_;
                    next = object ? Next::Key : Next::Value;
                } else if (*at_ == (object ? '}' : ']')) {
                    ++at_;
                    open.pop_back();
                    if (!(object ? sax_.end_object() : sax_.end_array())) return Outcome::Stopped;
                } else {
                    return Outcome::NotJson;
                }
            }
        }
    }

private:
    using Adapter = nlohmann::detail::iterator_input_adapter<const char*>;
    using Lexer = nlohmann::detail::lexer<Json, Adapter>;
    using Token = Lexer::token_type;
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void SkipSpace() {
        while (at_ != end_ && IsSpace(*at_)) ++at_;
    }

    // The library's lexer over the rest of the text, for one token. It looks
    // for a byte order mark before its first token: none may be here.
    Lexer LexerHere() const { return Lexer(Adapter(at_, end_), false); }

    // A string without escapes or bytes outside printable ASCII into text_,
    // past its closing quote; false (nothing read) for any other.
    bool PlainString() {
        const char* c = at_ + 1;
        while (c != end_ && *c != '"' && *c != '\\' && static_cast<unsigned char>(*c) >= 0x20 &&
               static_cast<unsigned char>(*c) < 0x80) {
            ++c;
        }
        if (c == end_ || *c != '"') return false;
        text_.assign(at_ + 1, c);
        at_ = c + 1;
        return true;
    }

    // A whole number of up to 18 digits (no leading zero) and nothing of a
    // fraction after it; false (nothing read) for any other number.
    bool PlainNumber() {
        const char* c = at_;
        const bool negative = *c == '-';
        if (negative) ++c;
        const char* const digits = c;
        std::uint64_t value = 0;
        while (c != end_ && IsDigit(*c) && c - digits < 19) {
            value = value * 10 + static_cast<std::uint64_t>(*c - '0');
            ++c;
        }
        const std::ptrdiff_t count = c - digits;
        if (count == 0 || count > 18 || (*digits == '0' && count > 1)) return false;
        if (c != end_ && (IsDigit(*c) || *c == '.' || *c == 'e' || *c == 'E')) return false;
        at_ = c;
        number_ = value;
        negative_ = negative;
        return true;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    Outcome Event(bool taken) const { return taken ? Outcome::Done : Outcome::Stopped; }

    Outcome Scalar() {
        const char c = *at_;
        if (c == '"' && PlainString()) return Event(sax_.string(text_));
        if ((c == '-' || IsDigit(c)) && PlainNumber()) {
            return Event(negative_ ? sax_.number_integer(-static_cast<std::int64_t>(number_))
                                   : sax_.number_unsigned(number_));
        }
        if (c == 't' && Literal("true")) return Event(sax_.boolean(true));
        if (c == 'f' && Literal("false")) return Event(sax_.boolean(false));
        if (c == 'n' && Literal("null")) return Event(sax_.null());
        if (static_cast<unsigned char>(c) == 0xEF) return Outcome::NotJson;
        Lexer lexer = LexerHere();
        const Token token = lexer.scan();
        at_ += lexer.get_position().chars_read_total;
        switch (token) {
            case Token::value_string:
                return Event(sax_.string(lexer.get_string()));
            case Token::value_unsigned:
                return Event(sax_.number_unsigned(lexer.get_number_unsigned()));
            case Token::value_integer:
                return Event(sax_.number_integer(lexer.get_number_integer()));
            case Token::value_float:
                if (!std::isfinite(lexer.get_number_float())) return Outcome::NotJson;
                return Event(sax_.number_float(lexer.get_number_float(), lexer.get_string()));
            case Token::literal_true:
                return Event(sax_.boolean(true));
            case Token::literal_false:
                return Event(sax_.boolean(false));
            case Token::literal_null:
                return Event(sax_.null());
            default:
                return Outcome::NotJson;
        }
    }

    const char* at_;
    const char* end_;
    DocumentBuilder& sax_;
    std::string text_;
    std::uint64_t number_ = 0;
    bool negative_ = false;
};

// Reads the whole text only for the library's message about where it stops
// being JSON, with the line and column of the text itself.
class SyntaxFinder : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        Message = DocumentBuilder::ParseMessage(e);
        return false;
    }

    std::string Message;
};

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
// string before it reports it: one pass finds both before it starts.
bool CheckEveryByte(std::string_view text, std::string& error) {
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

// Whether the text may hold a NUL byte or a string over the limit: it jumps
// from quote to quote, so that the byte-by-byte pass above is only needed when
// one of them is there.
bool MayNeedEveryByte(std::string_view text) {
    if (text.empty()) return false;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (std::memchr(begin, '\0', text.size()) != nullptr) return true;
    const char* at = begin;
    for (;;) {
        const auto* open =
            static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
        if (open == nullptr) return false;
        // The closing quote: the first one after an even run of backslashes.
        const char* close = open + 1;
        for (;;) {
            close = static_cast<const char*>(
                std::memchr(close, '"', static_cast<std::size_t>(end - close)));
            if (close == nullptr) {
                close = end;
                break;
            }
            const char* run = close;
            while (run - 1 > open && run[-1] == '\\') --run;
            if ((close - run) % 2 == 0) break;
            ++close;
        }
        if (static_cast<std::size_t>(close - open - 1) > kMaxJsonStringLength) return true;
        if (close == end) return false;
        at = close + 1;
    }
}

bool CheckRawText(std::string_view text, std::string& error) {
    return !MayNeedEveryByte(text) || CheckEveryByte(text, error);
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
    const QuickReader::Outcome outcome = QuickReader(text, builder).Read();
    if (outcome != QuickReader::Outcome::Done) {
        error = builder.Error.empty() ? "not JSON" : builder.Error;
        if (outcome == QuickReader::Outcome::NotJson) {
            // The library's own message for the fault, with its place.
            SyntaxFinder finder;
            Json::sax_parse(text.begin(), text.end(), &finder);
            if (!finder.Message.empty()) error = "not JSON: " + finder.Message;
        }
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
