/*
 * Converts stored text and attribute bytes to and from the strings JSON holds. JsonUtf8 and
 * HexText write and report nothing. The readers look their key up through JsonFields; ReadHexBytes
 * records bad input in its errors and returns empty bytes, so only the errors tell a failure from
 * an empty field.
 */
#include "database/text/json_record_fields.h"

namespace tarn {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string JsonUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Taken as unsigned: where char is signed, bytes from 0x80 up would be negative and pass the
    // ASCII test.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Top two bits, then low six: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string HexText(const CellBytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

CellBytes ReadHexBytes(JsonFields& f, std::string_view key) {
    const nlohmann::ordered_json* value = f.Field(key);
    if (value == nullptr) return {};
    if (!value->is_string()) {
        f.Errors().Fail(f.PlaceOf(key), "must be a string of hex digits");
        return {};
    }
    const std::string& hex = value->get_ref<const std::string&>();
    // Most cells hold no data.
    if (hex.empty()) return {};
    // Must come before the loop, which reads hex[i + 1] for every i.
    if (hex.size() % 2 != 0) {
        f.Errors().Fail(f.PlaceOf(key), "has an odd number of hex digits");
        return {};
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        // HexDigit gives -1 for a non-digit; "2f" gives 2 and 15, stored as 47.
        if (high < 0 || low < 0) {
            f.Errors().Fail(f.PlaceOf(key), "holds a character that is not a hex digit");
            return {};
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (bytes.size() > CellBytes::kMaxSize) {
        f.Errors().Fail(f.PlaceOf(key), "longer than 255 bytes");
        return {};
    }
    return CellBytes(bytes);
}

std::optional<std::string> ReadSourceText(JsonFields& f, std::string_view key) {
    const nlohmann::ordered_json* value = f.Field(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    const std::string place = f.PlaceOf(key);
    const std::size_t unlimited = std::string::npos;
    if (!value->is_array()) return JsonText(f.Errors(), *value, place, unlimited);
    std::string text;
    for (std::size_t i = 0; i < value->size(); ++i) {
        // Separates lines without ending the last: ["a","b"] gives "a\rb". An empty array gives
        // empty text, not nullopt.
        if (i != 0) text += '\r';
        text += JsonText(f.Errors(), (*value)[i], ItemPlace(place, i), unlimited);
    }
    return text;
}

}  // namespace tarn
