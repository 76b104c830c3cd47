#pragma once

#include <bitset>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The first problem met while reading a JSON document, as one line that names
// its place ("Resources[12].Cells[1234].AttributeData: longer than 255
// bytes"). Later problems are dropped: reading goes on with default values
// until the caller looks, so readers stay free of early returns.
class JsonReadErrors {
public:
    void Fail(const std::string& place, const std::string& what);
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

// Places: "Resources[3].Name"; a place ending in ": " (a file name) takes a
// key without a dot.
std::string FieldPlace(const std::string& place, std::string_view key);
std::string ItemPlace(const std::string& place, std::size_t index);

// A place spelt out only when a problem is reported there: a document is
// mostly read without any. The strings and places it refers to must outlive
// it.
class JsonPlace {
public:
    JsonPlace(const std::string& place) : base_(&place) {}  // NOLINT: any place string
    JsonPlace(const std::string& base, std::string_view key) : base_(&base), key_(key) {}
    JsonPlace(const std::string& base, std::size_t index)
        : base_(&base), index_(index), isItem_(true) {}
    // A key of the value at parent ("Cells[12]" and "GroundTile").
    JsonPlace(const JsonPlace& parent, std::string_view key) : parent_(&parent), key_(key) {}
    std::string Text() const;

private:
    const JsonPlace* parent_ = nullptr;
    const std::string* base_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isItem_ = false;
};

// Stored text is single-byte, the document UTF-8: each character U+0001 to
// U+00FF is one byte. False (out untouched) with a reason for anything else.
bool SingleByteText(const std::string& utf8, std::string& out, std::string& why);

// Readers of one JSON value at a place; a wrong kind, a number out of range or
// a text over its limit fails with the place and gives a default value.
std::optional<std::int64_t> JsonInteger(JsonReadErrors& errors, const nlohmann::ordered_json& value,
                                        const JsonPlace& place, std::int64_t min, std::int64_t max);
template <typename T>
T JsonNumber(JsonReadErrors& errors, const nlohmann::ordered_json& value, const JsonPlace& place) {
    const auto number = JsonInteger(errors, value, place, std::numeric_limits<T>::min(),
                                    std::numeric_limits<T>::max());
    return number ? static_cast<T>(*number) : T{};
}
std::string JsonText(JsonReadErrors& errors, const nlohmann::ordered_json& value,
                     const JsonPlace& place, std::size_t maxLength);
// An array of minSize to maxSize items; null after failing.
const nlohmann::ordered_json* JsonArray(JsonReadErrors& errors, const nlohmann::ordered_json& value,
                                        const std::string& place, std::size_t minSize,
                                        std::size_t maxSize);

// One JSON object read field by field. Every field asked for is required, and
// Finish fails on a field nobody asked for, so a misspelt key is found rather
// than defaulted or ignored.
class JsonFields {
public:
    JsonFields(JsonReadErrors& errors, const nlohmann::ordered_json& value, std::string place);
    // The object at a place spelt out only if a problem is found in it (one
    // of many items of an array).
    JsonFields(JsonReadErrors& errors, const nlohmann::ordered_json& value, const JsonPlace& place);
    JsonFields(const JsonFields&) = delete;
    JsonFields& operator=(const JsonFields&) = delete;

    // The field's value; null (after failing) when it is missing. Keys are
    // the readers' own literals.
    const nlohmann::ordered_json* Field(std::string_view key);
    std::string PlaceOf(std::string_view key) const { return FieldPlace(Place(), key); }

    template <typename T>
    T Number(std::string_view key) {
        const nlohmann::ordered_json* value = Field(key);
        return value ? JsonNumber<T>(errors_, *value, JsonPlace(where_, key)) : T{};
    }
    std::string Text(std::string_view key, std::size_t maxLength = 255);
    // A text that may be null (absent), as media file names and script text.
    std::optional<std::string> TextOrNull(std::string_view key, std::size_t maxLength = 255);
    const nlohmann::ordered_json* Array(std::string_view key, std::size_t minSize,
                                        std::size_t maxSize);
    // Fails on the first field that was never asked for.
    void Finish();

    JsonReadErrors& Errors() { return errors_; }
    bool IsObject() const { return object_ != nullptr; }

private:
    // Fields past this many are remembered by key, the others by position.
    static constexpr std::size_t kMarkedFields = 256;

    const std::string& Place() const;

    JsonReadErrors& errors_;
    const nlohmann::ordered_json* object_ = nullptr;
    // The place as given, or spelt out from where_ when first needed.
    mutable std::string place_;
    mutable bool spelt_ = false;
    JsonPlace where_;
    // Readers ask for the fields in the order they are written, so the next
    // field is looked at first.
    std::size_t next_ = 0;
    std::bitset<kMarkedFields> asked_;
    std::vector<std::string_view> askedPast_;
};

}  // namespace tarn
