/*
 * Keeps a map's cell bytes in a vector sorted by stored place, so lookups and writes out of order
 * share one binary search, and an entry exists only while its bytes are non-empty.
 */
#include "database/records/cell_data_table.h"

#include <algorithm>

namespace tarn {

std::vector<CellDataTable::Entry>::const_iterator CellDataTable::Lower(int storedAt) const {
    return std::lower_bound(
        entries_.begin(), entries_.end(), storedAt,
        [](const Entry& entry, int at) { return static_cast<int>(entry.At) < at; });
}

const CellBytes& CellDataTable::Find(int storedAt) const {
    const auto found = Lower(storedAt);
    return found != entries_.end() && found->At == storedAt ? found->Data : kNone;
}

void CellDataTable::SetAmong(int storedAt, CellBytes data) {
    // Lower gives a const iterator; its distance from the start yields a mutable one for the same
    // position.
    const auto found = entries_.begin() + (Lower(storedAt) - entries_.begin());
    if (found != entries_.end() && found->At == storedAt) {
        if (data.empty()) {
            entries_.erase(found);
        } else {
            found->Data = std::move(data);
        }
    } else if (!data.empty()) {
        entries_.insert(found, Entry{static_cast<std::uint16_t>(storedAt), std::move(data)});
    }
}

}  // namespace tarn
