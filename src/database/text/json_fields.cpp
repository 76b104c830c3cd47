/*
 * Turns parsed JSON values into range-checked numbers, single-byte texts and sized arrays, with
 * failures going to a shared JsonReadErrors. JsonFields wraps one object: Field finds a member and
 * marks it as asked for, the typed readers check its value, and Finish, called after the last
 * field, reports a member left unmarked. Since a failed read yields a default or null, results
 * count only once the caller has looked at Failed.
 */
#include "database/text/json_fields.h"

#include <algorithm>
#include <cstdio>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// Fractions are told apart from other numbers so that a message can read "must be a whole number,
// not a fraction".
std::string Kind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_float:
            return "a fraction";
        default:
            return "a number";
    }
}

std::string MustBe(const char* wanted, const Json& value) {
    return std::string("must be ") + wanted + ", not " + Kind(value);
}

}  // namespace

void JsonReadErrors::Fail(const std::string& place, const std::string& what) {
    // The first failure wins, because later ones may only follow from the default value it left
    // behind.
    if (failed_) return;
    failed_ = true;
    error_ = place.empty() ? what : place + ": " + what;
}

std::string FieldPlace(const std::string& place, std::string_view key) {
    // "a.json: " with "Name" gives "a.json: Name"; "Cells[12]" with "Name" gives "Cells[12].Name".
    // An empty place gives the bare key.
    if (place.empty() || place.ends_with(": ")) return place + std::string(key);
    return place + "." + std::string(key);
}

std::string ItemPlace(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

std::string JsonPlace::Text() const {
    // Works outwards through the parents first: an item place "Cells", 12 under the key
    // "GroundTile" becomes "Cells[12].GroundTile".
    if (parent_ != nullptr) return FieldPlace(parent_->Text(), key_);
    if (isItem_) return ItemPlace(*base_, index_);
    return key_.empty() ? *base_ : FieldPlace(*base_, key_);
}

bool SingleByteText(const std::string& utf8, std::string& out, std::string& why) {
    // The parser has checked that the text is well-formed UTF-8.
    std::string bytes;
    // Each character takes at least one byte in UTF-8, so the result never outgrows this.
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = lead;
        std::size_t length = 1;
        // The lead byte gives the length and the top bits, and each following byte adds six more.
        // For C3 A9, 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 is 0xE9, stored as that one byte.
        if (lead >= 0xF0) {
            code = lead & 0x07u;
            length = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        }
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        if (code == 0) {
            why = "holds a NUL character, which stored text cannot";
            return false;
        }
        if (code > 0xFF) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            why = std::string("holds the character ") + hex +
                  "; stored text has only U+0001 to U+00FF";
            return false;
        }
        bytes += static_cast<char>(code);
        i += length;
    }
    out = std::move(bytes);
    return true;
}

std::optional<std::int64_t> JsonInteger(JsonReadErrors& errors, const Json& value,
                                        const JsonPlace& place, std::int64_t min,
                                        std::int64_t max) {
    // True for signed and unsigned integers alike, but not for 3.0, which the parser keeps as a
    // float.
    if (!value.is_number_integer()) {
        errors.Fail(place.Text(), MustBe("a whole number", value));
        return std::nullopt;
    }
    std::string shown;
    // Compared as unsigned, since a value past the signed range would turn negative when cast:
    // 18446744073709551615 would become -1 and pass the upper bound.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(number);
        shown = std::to_string(number);
    } else {
        const auto number = value.get<std::int64_t>();
        if (number >= min && number <= max) return number;
        shown = std::to_string(number);
    }
    errors.Fail(place.Text(),
                shown + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return std::nullopt;
}

std::string JsonText(JsonReadErrors& errors, const Json& value, const JsonPlace& place,
                     std::size_t maxLength) {
    if (!value.is_string()) {
        errors.Fail(place.Text(), MustBe("a string", value));
        return {};
    }
    std::string text;
    std::string why;
    if (!SingleByteText(value.get_ref<const std::string&>(), text, why)) {
        errors.Fail(place.Text(), why);
        return {};
    }
    // The limit counts stored bytes, not UTF-8 ones: a character written as C3 A9 counts once.
    if (text.size() > maxLength) {
        errors.Fail(place.Text(), "longer than " + std::to_string(maxLength) + " characters");
        return {};
    }
    return text;
}

const Json* JsonArray(JsonReadErrors& errors, const Json& value, const std::string& place,
                      std::size_t minSize, std::size_t maxSize) {
    if (!value.is_array()) {
        errors.Fail(place, MustBe("an array", value));
        return nullptr;
    }
    if (value.size() < minSize || value.size() > maxSize) {
        // A fixed size reads "holds 3 items, not 4", a range "holds 3 items, not 4 to 8".
        const std::string wanted = minSize == maxSize
                                       ? std::to_string(minSize)
                                       : std::to_string(minSize) + " to " + std::to_string(maxSize);
        errors.Fail(place, "holds " + std::to_string(value.size()) + " items, not " + wanted);
        return nullptr;
    }
    return &value;
}

// where_ points at the member place_, not at the parameter, which is gone after construction. This
// relies on place_ being declared before where_ and on the object not being copied.
JsonFields::JsonFields(JsonReadErrors& errors, const Json& value, std::string place)
    : errors_(errors), place_(std::move(place)), spelt_(true), where_(place_) {
    if (value.is_object()) {
        object_ = &value;
    } else {
        errors_.Fail(place_, MustBe("an object", value));
    }
}

// where_ copies the place but still points at the strings and parent behind it, so those must
// outlive this object. No text is built unless Place is called.
JsonFields::JsonFields(JsonReadErrors& errors, const Json& value, const JsonPlace& place)
    : errors_(errors), where_(place) {
    if (value.is_object()) {
        object_ = &value;
    } else {
        // object_ stays null, so later Field calls return null and Finish does nothing: one wrong
        // value gives one message.
        errors_.Fail(Place(), MustBe("an object", value));
    }
}

const std::string& JsonFields::Place() const {
    if (!spelt_) {
        place_ = where_.Text();
        spelt_ = true;
    }
    return place_;
}

const Json* JsonFields::Field(std::string_view key) {
    if (object_ == nullptr) return nullptr;
    // An ordered_json object is a vector of key and value pairs in document order, which is what
    // lets fields be addressed by position.
    const auto& items = object_->get_ref<const Json::object_t&>();
    const auto first = items.begin();
    std::size_t at = items.size();
    // Asking for A, B, C in document order costs one comparison each. A key out of order is
    // searched from the start, and next_ then continues after it.
    if (next_ < items.size() && first[static_cast<std::ptrdiff_t>(next_)].first == key) {
        at = next_;
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (first[static_cast<std::ptrdiff_t>(i)].first == key) {
                at = i;
                break;
            }
        }
    }
    if (at == items.size()) {
        errors_.Fail(PlaceOf(key), "missing");
        return nullptr;
    }
    if (at < kMarkedFields) {
        asked_.set(at);
    } else {
        // Only a view is kept until Finish, so the key's characters must live that long.
        askedPast_.push_back(key);
    }
    next_ = at + 1;
    return &first[static_cast<std::ptrdiff_t>(at)].second;
}

std::string JsonFields::Text(std::string_view key, std::size_t maxLength) {
    const Json* value = Field(key);
    return value ? JsonText(errors_, *value, JsonPlace(where_, key), maxLength) : std::string();
}

std::optional<std::string> JsonFields::TextOrNull(std::string_view key, std::size_t maxLength) {
    const Json* value = Field(key);
    // A missing field and a null both give nullopt, but only the missing one has been reported by
    // Field.
    if (value == nullptr || value->is_null()) return std::nullopt;
    return JsonText(errors_, *value, JsonPlace(where_, key), maxLength);
}

const Json* JsonFields::Array(std::string_view key, std::size_t minSize, std::size_t maxSize) {
    const Json* value = Field(key);
    return value ? JsonArray(errors_, *value, PlaceOf(key), minSize, maxSize) : nullptr;
}

void JsonFields::Finish() {
    if (object_ == nullptr) return;
    // Counts positions just as Field does, so i matches the bit set there; past kMarkedFields the
    // key itself is looked up.
    std::size_t i = 0;
    for (const auto& [key, value] : object_->get_ref<const Json::object_t&>()) {
        const bool asked = i < kMarkedFields ? asked_.test(i)
                                             : std::find(askedPast_.begin(), askedPast_.end(),
                                                         key) != askedPast_.end();
        if (!asked) {
            errors_.Fail(PlaceOf(key), "unknown field");
            return;
        }
        ++i;
    }
}

}  // namespace tarn
