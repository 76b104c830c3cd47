#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "database/records/byte_fields.h"
#include "database/records/cell_bytes.h"
#include "database/records/cell_data_table.h"
#include "database/records/field_list.h"
#include "database/records/resource.h"
#include "database/text/json_fields.h"

namespace tarn {

// Stored text is single-byte; JSON wants UTF-8. Latin-1 maps each byte to one
// code point, so nothing is lost or replaced.
std::string JsonUtf8(const std::string& text);
// Attribute bytes as lower-case hex digits, two a byte.
std::string HexText(const CellBytes& bytes);
// The reverse of HexText for the field key of f; fails at its place.
CellBytes ReadHexBytes(JsonFields& f, std::string_view key);
// The scripts' text as one string, or as the array of its lines (joined by
// carriage returns, the text area's line break); none when null or absent.
std::optional<std::string> ReadSourceText(JsonFields& f, std::string_view key);

// Writes a record's fields into its JSON object, in field-list order. The
// resource name is written by the caller with the type and index, ahead of
// the fields.
class JsonFieldWriter {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonFieldWriter(Json& object) : object_(object) {}

    void Name(const Resource&) {}
    template <class T>
    void Number(const char* key, const T& value) {
        object_[key] = value;
    }
    template <class T, std::size_t N>
    void Numbers(const char* key, const std::array<T, N>& values) {
        object_[key] = NumberArray(values);
    }
    void Text(const char* key, const std::string& text, TextRule = kPlainText) {
        object_[key] = JsonUtf8(text);
    }
    // No text is written as the empty text a save and load would give back,
    // so a dump of a database never saved equals its dump after saving.
    void NullableText(const char* key, const std::optional<std::string>& text) {
        object_[key] = JsonUtf8(text.value_or(""));
    }
    void Source(const char* key, const std::optional<std::string>& text) {
        NullableText(key, text);
    }
    void Bytes(const char* key, const CellBytes& bytes) { object_[key] = HexText(bytes); }
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>& keys, const std::array<Set*, Sets>& sets) {
        for (std::size_t s = 0; s < Sets; ++s) {
            Json array = Json::array();
            for (const std::string& label : *sets[s]) array.push_back(JsonUtf8(label));
            object_[keys[s]] = std::move(array);
        }
    }
    template <class L>
    void List(const char* key, const L& list, ListRule) {
        Json array = Json::array();
        for (const auto& entry : list) array.push_back(ItemObject(ListItem(entry)));
        object_[key] = std::move(array);
    }
    template <class CellAt>
    void Grid(const char* key, int count, CellAt cellAt) {
        Json array = Json::array();
        for (int i = 0; i < count; ++i) {
            auto&& cell = cellAt(i);
            array.push_back(ItemObject(cell));
        }
        object_[key] = std::move(array);
    }

private:
    template <class T, std::size_t N>
    static Json NumberArray(const std::array<T, N>& values) {
        Json array = Json::array();
        for (const T& value : values) {
            if constexpr (std::is_integral_v<T>) {
                array.push_back(value);
            } else {
                array.push_back(NumberArray(value));
            }
        }
        return array;
    }
    template <class Item>
    static Json ItemObject(const Item& item) {
        Json object = Json::object();
        JsonFieldWriter writer(object);
        Item::Fields(item, writer);
        return object;
    }

    Json& object_;
};

// Reads a record's fields from its JSON object: every field is required and
// checked against its type and limits; a nested object with a key its field
// list does not name is refused, as the record's own object is.
class JsonFieldReader {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonFieldReader(JsonFields& fields) : f_(fields) {}

    void Name(Resource&) {}
    template <class T>
    void Number(const char* key, T& value) {
        value = f_.Number<T>(key);
    }
    template <class T, std::size_t N>
    void Numbers(const char* key, std::array<T, N>& values) {
        if (const Json* array = f_.Array(key, N, N)) ReadNumbers(*array, f_.PlaceOf(key), values);
    }
    void Text(const char* key, std::string& text, TextRule rule = kPlainText) {
        text = f_.Text(key, rule.MaxLength);
    }
    void NullableText(const char* key, std::optional<std::string>& text) {
        text = f_.TextOrNull(key);
    }
    void Source(const char* key, std::optional<std::string>& text) {
        text = ReadSourceText(f_, key);
    }
    void Bytes(const char* key, CellBytes& bytes) { bytes = ReadHexBytes(f_, key); }
    void Bytes(const char* key, CellDataSlot slot) { slot.Store(ReadHexBytes(f_, key)); }
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>& keys, const std::array<Set*, Sets>& sets) {
        for (std::size_t s = 0; s < Sets; ++s) {
            Set& labels = *sets[s];
            if (const Json* array = f_.Array(keys[s], labels.size(), labels.size())) {
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    labels[i] =
                        JsonText(f_.Errors(), (*array)[i], ItemPlace(f_.PlaceOf(keys[s]), i),
                                 Resource::kMaxStringLength);
                }
            }
        }
    }
    // An item type may check an item against those before it with
    // CheckRead(errors, items, i, place), after the item is read.
    template <class L>
    void List(const char* key, L& list, ListRule rule) {
        list.clear();
        const Json* array = f_.Array(key, rule.MinItems, rule.MaxItems());
        if (array == nullptr) return;
        const std::string place = f_.PlaceOf(key);
        for (std::size_t i = 0; i < array->size() && !f_.Errors().Failed(); ++i) {
            const std::string at = ItemPlace(place, i);
            auto& item = NewListItem(list);
            using Item = std::remove_cvref_t<decltype(item)>;
            ReadItem((*array)[i], at, item);
            if constexpr (requires { Item::CheckRead(f_.Errors(), list, i, at); }) {
                if (!f_.Errors().Failed()) Item::CheckRead(f_.Errors(), list, i, at);
            }
        }
    }
    template <class CellAt>
    void Grid(const char* key, int count, CellAt cellAt) {
        const auto size = static_cast<std::size_t>(count);
        const Json* array = f_.Array(key, size, size);
        if (array == nullptr) return;
        const std::string place = f_.PlaceOf(key);
        for (int i = 0; i < count && !f_.Errors().Failed(); ++i) {
            auto&& cell = cellAt(i);
            ReadItem((*array)[static_cast<std::size_t>(i)],
                     JsonPlace(place, static_cast<std::size_t>(i)), cell);
        }
    }

private:
    template <class T, std::size_t N>
    void ReadNumbers(const Json& array, const std::string& place, std::array<T, N>& values) {
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_integral_v<T>) {
                values[i] = JsonNumber<T>(f_.Errors(), array[i], ItemPlace(place, i));
            } else {
                const std::string at = ItemPlace(place, i);
                if (const Json* inner =
                        JsonArray(f_.Errors(), array[i], at, values[i].size(), values[i].size())) {
                    ReadNumbers(*inner, at, values[i]);
                }
            }
        }
    }
    template <class Item>
    void ReadItem(const Json& value, const JsonPlace& place, Item& item) {
        JsonFields fields(f_.Errors(), value, place);
        JsonFieldReader reader(fields);
        Item::Fields(item, reader);
        fields.Finish();
    }

    JsonFields& f_;
};

}  // namespace tarn
