#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// What a database text may look like, so that the parse stops as soon as the
// text can no longer be one and never holds more than one record's worth of
// values it has not yet handed on.
struct JsonDocumentShape {
    // Keys the top-level object may hold; empty: any.
    std::vector<std::string> TopKeys;
    // The top-level key whose array holds the records ("Resources"); empty:
    // the whole document is one record.
    std::string RecordArray;
    // Receives each record of RecordArray as soon as it is complete (then it
    // is dropped from the document, whose array stays empty); false with
    // error set stops the parse. Null: records stay in the document.
    std::function<bool(std::size_t index, nlohmann::ordered_json& record, std::string& error)>
        OnRecord;
};

// Values one record may hold: every value of a stored record takes at least
// one byte of it.
constexpr std::size_t kMaxRecordValues = 1048576;
// Keys one object may hold: no object of a database has more fields.
constexpr std::size_t kMaxObjectKeys = 256;
// Nesting of objects and arrays.
constexpr std::size_t kMaxJsonDepth = 32;
// Length of one string in the text: a record's largest text with every
// character written as an escape.
constexpr std::size_t kMaxJsonStringLength = 6 * 1048576 + 2;

// Reads a JSON document whose keys keep their order, in one pass linear in
// the text, to the values and messages of the JSON library's own parser.
// False with error set to one line: where the text stops being JSON (anything
// after the document but white space included), the path of a key given twice
// in one object (a repeated key would silently drop one of the values), or of
// a value past the limits above.
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& document, std::string& error,
                   const JsonDocumentShape& shape = {});

// The document as text meant for version control: two-space indentation, and
// every object or array that holds no object or array written on one line, so
// that one map cell or one tile entry is one line of a diff. Ends with a line
// break.
std::string JsonLines(const nlohmann::ordered_json& document);

}  // namespace tarn
