#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "database/records/resource_type.h"

namespace tarn {

// How each record describes its database-form fields once. A record class has
//
//     template <class Self, class Visitor> static void Fields(Self& self, Visitor& v);
//
// which names every field in stored order; Self is the record, const for the
// writers. The byte writer and reader (byte_fields.h) and the JSON writer and
// reader (json_record_fields.h) are visitors, so a field added to the list is
// stored, loaded, dumped and read back without another line. A visitor has:
//
//   Name(self)                      the resource's name, where the stored form has it
//   Number(key, value)              an 8-, 16- or 32-bit integer, its width from its type
//   Numbers(key, array)             a fixed array of integers (arrays of arrays nest)
//   Text(key, text, TextRule)       a NUL-terminated text with its limit
//   NullableText(key, text)         a file name, absent until given
//   Source(key, text)               the scripts' text: no limit, absent until edited
//   Bytes(key, cellBytes)           up to 255 bytes behind a one-byte length; a
//                                   reader of a map cell gets a CellDataSlot to
//                                   store them in
//   Labels(keys, labels)            six label sets, stored label by label
//   List(key, items, ListRule)      a counted list of items with their own Fields
//   Grid(key, count, cellAt)        the map's cells, in stored order: cellAt(i),
//                                   asked for rising i, gives a StoredMapCell
//
// Client and server forms are other shapes and stay written by hand.

// A text field: its longest length and, for a reference by name, what it
// names (a script reference names a function of the scripts resource).
struct TextRule {
    std::size_t MaxLength = 255;
    std::optional<ResourceType> Names;
};

inline constexpr TextRule kPlainText{};
inline constexpr TextRule NamesOf(ResourceType type) {
    return TextRule{255, type};
}
inline constexpr TextRule kScriptName = NamesOf(ResourceType::Scripts);

// A counted list: the width of its stored count (1 or 2 bytes), the fewest
// items the text form accepts, and the fewest stored bytes an item takes (a
// count beyond the bytes that are left is damage; 0 when any count is read).
struct ListRule {
    int CountBytes = 2;
    std::size_t MinItems = 0;
    std::size_t MinItemBytes = 0;

    std::size_t MaxItems() const { return CountBytes == 1 ? 255 : 65535; }
};

inline constexpr ListRule kWordCountedList{};

}  // namespace tarn
