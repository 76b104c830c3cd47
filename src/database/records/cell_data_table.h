#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "database/records/cell_bytes.h"

namespace tarn {

// Bytes for the few cells of a map that have some, by the cell's place in
// stored order (0 to 2499), kept in that order: most cells carry no
// attribute, so the grid stays small, and the stored forms walk the table as
// they walk the cells. A cell without an entry has no bytes.
class CellDataTable {
    struct Entry {
        std::uint16_t At;  // the cell's place in stored order
        CellBytes Data;    // never empty
    };

public:
    // The bytes of the cell at storedAt; empty when it has none.
    const CellBytes& Find(int storedAt) const;
    // Gives the cell at storedAt its bytes; empty bytes remove its entry. A
    // place after every entry (a read in stored order) appends without a
    // search.
    void Set(int storedAt, CellBytes data) {
        if (entries_.empty() || storedAt > entries_.back().At) {
            if (!data.empty())
                entries_.push_back(Entry{static_cast<std::uint16_t>(storedAt), std::move(data)});
            return;
        }
        SetAmong(storedAt, std::move(data));
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }

    // Reads the table along the cells in stored order: At(i) for rising i
    // costs no search. A place before the last one asked starts over.
    class Walk {
    public:
        explicit Walk(const CellDataTable& table) : table_(&table), next_(table.entries_.begin()) {}
        const CellBytes& At(int storedAt) {
            if (storedAt < last_) next_ = table_->Lower(storedAt);
            last_ = storedAt;
            const auto end = table_->entries_.end();
            while (next_ != end && next_->At < storedAt) ++next_;
            return next_ != end && next_->At == storedAt ? next_->Data : kNone;
        }

    private:
        const CellDataTable* table_;
        int last_ = -1;
        std::vector<Entry>::const_iterator next_;
    };
    Walk InStoredOrder() const { return Walk(*this); }

private:
    static inline const CellBytes kNone{};
    std::vector<Entry>::const_iterator Lower(int storedAt) const;
    void SetAmong(int storedAt, CellBytes data);
    std::vector<Entry> entries_;
};

// Where a reader of a stored form puts one cell's bytes: the map's table, at
// the cell's stored place. Writers are handed the bytes themselves.
class CellDataSlot {
public:
    CellDataSlot(CellDataTable& table, int storedAt) : table_(table), at_(storedAt) {}
    void Store(CellBytes data) const { table_.Set(at_, std::move(data)); }

private:
    CellDataTable& table_;
    int at_;
};

}  // namespace tarn
