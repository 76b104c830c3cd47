#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "database/records/cell_bytes.h"
#include "database/records/cell_data_table.h"
#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

// Items of a list held by value or, where their addresses must stay put (map
// sectors), through unique_ptr.
template <class T>
T& ListItem(T& item) {
    return item;
}
template <class T>
T& ListItem(const std::unique_ptr<T>& item) {
    return *item;
}
template <class T>
T& ListItem(std::unique_ptr<T>& item) {
    return *item;
}
template <class T>
T& NewListItem(std::vector<T>& list) {
    return list.emplace_back();
}
template <class T>
T& NewListItem(std::vector<std::unique_ptr<T>>& list) {
    return *list.emplace_back(std::make_unique<T>());
}

// Writes the fields of an item to room known to hold all of them, as
// UncheckedFieldReader reads them.
class UncheckedFieldWriter {
public:
    explicit UncheckedFieldWriter(std::uint8_t* room) : start_(room), p_(room) {}

    std::size_t Written() const { return static_cast<std::size_t>(p_ - start_); }

    template <class T>
    void Number(const char*, const T& value) {
        static_assert(std::is_integral_v<T> && sizeof(T) != 8);
        const auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            *p_++ = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    void Bytes(const char*, const CellBytes& bytes) {
        const std::size_t length = bytes.size();
        *p_++ = static_cast<std::uint8_t>(length);
        if (length != 0) std::memcpy(p_, bytes.data(), length);
        p_ += length;
    }

private:
    std::uint8_t* start_;
    std::uint8_t* p_;
};

// Appends a record's database form, field by field in the order its field
// list names them.
class ByteFieldWriter {
public:
    explicit ByteFieldWriter(ByteBuffer& buffer) : buffer_(buffer) {}

    void Name(const Resource& resource) { buffer_.AppendString(resource.ResourceName()); }
    template <class T>
    void Number(const char*, const T& value) {
        static_assert(std::is_integral_v<T> && sizeof(T) != 8);
        if constexpr (sizeof(T) == 1) {
            buffer_.AppendU8(value);
        } else if constexpr (sizeof(T) == 2) {
            buffer_.AppendU16(value);
        } else {
            buffer_.AppendU32(static_cast<std::uint32_t>(value));
        }
    }
    template <class T, std::size_t N>
    void Numbers(const char* key, const std::array<T, N>& values) {
        for (const T& value : values) {
            if constexpr (std::is_integral_v<T>) {
                Number(key, value);
            } else {
                Numbers(key, value);
            }
        }
    }
    void Text(const char*, const std::string& text, TextRule = kPlainText) {
        buffer_.AppendString(text);
    }
    void NullableText(const char*, const std::optional<std::string>& text) {
        buffer_.AppendString(text);
    }
    void Source(const char*, const std::optional<std::string>& text) { buffer_.AppendString(text); }
    void Bytes(const char*, const CellBytes& bytes) {
        buffer_.AppendU8(static_cast<std::uint8_t>(bytes.size()));
        buffer_.Append(bytes.data(), bytes.size());
    }
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>&, const std::array<Set*, Sets>& sets) {
        for (std::size_t i = 0; i < std::tuple_size_v<std::remove_const_t<Set>>; ++i) {
            for (Set* set : sets) buffer_.AppendString((*set)[i]);
        }
    }
    // A list longer than its count can say is cut at the count's limit.
    template <class L>
    void List(const char*, const L& list, ListRule rule) {
        const std::size_t count = list.size() < rule.MaxItems() ? list.size() : rule.MaxItems();
        if (rule.CountBytes == 1) {
            buffer_.AppendU8(static_cast<std::uint32_t>(count));
        } else {
            buffer_.AppendU16(static_cast<std::uint32_t>(count));
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto& item = ListItem(list[i]);
            std::remove_cvref_t<decltype(item)>::Fields(item, *this);
        }
    }
    // cellAt(i) is the i-th cell in stored order. While there is room for a
    // cell's largest stored size, it is written without checks and the
    // buffer cut back to what it took.
    template <class CellAt>
    void Grid(const char*, int count, CellAt cellAt) {
        using Cell = std::remove_cvref_t<decltype(cellAt(0))>;
        int i = 0;
        for (; i < count && buffer_.Capacity() - buffer_.Length() >= Cell::kMaxStoredBytes; ++i) {
            const std::size_t start = buffer_.Length();
            UncheckedFieldWriter cell(buffer_.Extend(Cell::kMaxStoredBytes));
            auto&& item = cellAt(i);
            Cell::Fields(item, cell);
            buffer_.Truncate(start + cell.Written());
        }
        for (; i < count; ++i) {
            auto&& item = cellAt(i);
            Cell::Fields(item, *this);
        }
    }

private:
    ByteBuffer& buffer_;
};

// Reads the fields of an item from bytes known to hold all of them: no
// bounds checks, so the grid's loop is a run of loads and stores. Only the
// field kinds a map cell has are here.
class UncheckedFieldReader {
public:
    explicit UncheckedFieldReader(const std::uint8_t* bytes) : p_(bytes) {}

    const std::uint8_t* Position() const { return p_; }

    template <class T>
    void Number(const char*, T& value) {
        static_assert(std::is_integral_v<T> && sizeof(T) != 8);
        if constexpr (sizeof(T) == 1) {
            value = static_cast<T>(*p_);
        } else if constexpr (sizeof(T) == 2) {
            value = static_cast<T>(p_[0] | p_[1] << 8);
        } else {
            value = static_cast<T>(static_cast<std::uint32_t>(p_[0]) | p_[1] << 8 | p_[2] << 16 |
                                   static_cast<std::uint32_t>(p_[3]) << 24);
        }
        p_ += sizeof(T);
    }
    void Bytes(const char*, CellBytes& bytes) {
        const std::size_t length = *p_++;
        if (length == 0) {
            if (!bytes.empty()) bytes.clear();
        } else {
            bytes.assign(p_, length);
            p_ += length;
        }
    }
    // Most cells have no data: nothing is made for them.
    void Bytes(const char*, CellDataSlot slot) {
        const std::size_t length = *p_++;
        if (length == 0) {
            slot.Store(CellBytes());
        } else {
            CellBytes bytes;
            bytes.assign(p_, length);
            p_ += length;
            slot.Store(std::move(bytes));
        }
    }

private:
    const std::uint8_t* p_;
};

// Reads a record's database form into its fields. The first text over its
// limit, name the database refuses or count beyond the bytes left stops the
// reading: Ok() is then false and the caller discards the record. A field
// whose bytes are missing keeps its value, as ByteReader does.
class ByteFieldReader {
public:
    explicit ByteFieldReader(ByteReader& reader) : reader_(reader) {}

    bool Ok() const { return ok_; }

    void Name(Resource& resource) {
        std::string name;
        if (ok_) ok_ = reader_.ReadStringWithin(name, Resource::kMaxStringLength);
        if (ok_) ok_ = resource.SetResourceName(std::move(name));
    }
    template <class T>
    void Number(const char*, T& value) {
        static_assert(std::is_integral_v<T> && sizeof(T) != 8);
        if (!ok_) return;
        if constexpr (sizeof(T) == 1) {
            reader_.ReadU8(value);
        } else if constexpr (sizeof(T) == 2) {
            reader_.ReadU16(value);
        } else if constexpr (std::is_signed_v<T>) {
            reader_.ReadI32(value);
        } else {
            reader_.ReadU32(value);
        }
    }
    template <class T, std::size_t N>
    void Numbers(const char* key, std::array<T, N>& values) {
        for (T& value : values) {
            if constexpr (std::is_integral_v<T>) {
                Number(key, value);
            } else {
                Numbers(key, value);
            }
        }
    }
    void Text(const char*, std::string& text, TextRule rule = kPlainText) {
        if (ok_) ok_ = reader_.ReadStringWithin(text, rule.MaxLength);
    }
    // An empty stored text reads back as an empty name, not as none.
    void NullableText(const char*, std::optional<std::string>& text) {
        std::string value;
        if (ok_) ok_ = reader_.ReadStringWithin(value, Resource::kMaxStringLength);
        if (ok_) text = std::move(value);
    }
    void Source(const char*, std::optional<std::string>& text) {
        if (!ok_) return;
        std::string value;
        reader_.ReadString(value);
        text = std::move(value);
    }
    void Bytes(const char*, CellBytes& bytes) {
        if (!ok_) return;
        std::uint8_t length = 0;
        reader_.ReadU8(length);
        if (length == 0) {
            bytes.clear();
        } else if (const std::uint8_t* data = reader_.Take(length)) {
            bytes.assign(data, length);
        } else {
            bytes.clear();
        }
    }
    void Bytes(const char* key, CellDataSlot slot) {
        if (!ok_) return;
        CellBytes bytes;
        Bytes(key, bytes);
        slot.Store(std::move(bytes));
    }
    template <class Set, std::size_t Sets>
    void Labels(const std::array<const char*, Sets>&, const std::array<Set*, Sets>& sets) {
        for (std::size_t i = 0; i < std::tuple_size_v<Set>; ++i) {
            for (Set* set : sets) Text(nullptr, (*set)[i]);
        }
    }
    template <class L>
    void List(const char*, L& list, ListRule rule) {
        if (!ok_) return;
        std::size_t count = 0;
        if (rule.CountBytes == 1) {
            std::uint8_t n = 0;
            reader_.ReadU8(n);
            count = n;
        } else {
            std::uint16_t n = 0;
            reader_.ReadU16(n);
            count = n;
        }
        list.clear();
        if (rule.MinItemBytes != 0 && count * rule.MinItemBytes > reader_.Remaining()) {
            ok_ = false;
            return;
        }
        for (std::size_t i = 0; i < count && ok_; ++i) {
            auto& item = NewListItem(list);
            std::remove_cvref_t<decltype(item)>::Fields(item, *this);
        }
    }
    // A cell with at least its largest stored size left is read without
    // checks; the last few, near the end of a cut payload, field by field.
    template <class CellAt>
    void Grid(const char*, int count, CellAt cellAt) {
        if (!ok_) return;
        using Cell = std::remove_cvref_t<decltype(cellAt(0))>;
        const std::uint8_t* const start = reader_.Data() + reader_.Position();
        const std::uint8_t* const end = reader_.Data() + reader_.Size();
        const std::uint8_t* p = start;
        int i = 0;
        for (; i < count && static_cast<std::size_t>(end - p) >= Cell::kMaxStoredBytes; ++i) {
            UncheckedFieldReader cell(p);
            auto&& item = cellAt(i);
            Cell::Fields(item, cell);
            p = cell.Position();
        }
        reader_.Take(static_cast<std::size_t>(p - start));
        for (; i < count && ok_; ++i) {
            auto&& item = cellAt(i);
            Cell::Fields(item, *this);
        }
    }

private:
    ByteReader& reader_;
    bool ok_ = true;
};

}  // namespace tarn

namespace tarn {

// A record's Serialize and Deserialize through its field list.
template <class Record>
void WriteFields(const Record& record, ByteBuffer& buffer) {
    ByteFieldWriter writer(buffer);
    Record::Fields(record, writer);
}
template <class Record>
bool ReadFields(Record& record, ByteReader& reader) {
    ByteFieldReader fields(reader);
    Record::Fields(record, fields);
    return fields.Ok();
}

}  // namespace tarn
