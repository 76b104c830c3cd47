#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "database/game_database.h"

namespace tarn {

// One difference between two databases, in the words `tarnedit diff` prints.
struct DatabaseDifference {
    enum class Kind { Added, Removed, Renamed, Changed, ItemAdded, ItemRemoved, Text };

    Kind What = Kind::Changed;
    // "map TOWN" (the old name for a rename), or "database" for the header.
    std::string Subject;
    // The field's place ("cell (3, 4) GroundTile", "Sectors[1]"); empty for
    // a whole resource.
    std::string Field;
    // The old and new value (a rename: the old and new name; an item: the
    // item in New or Old); null when the kind has none.
    nlohmann::ordered_json Old;
    nlohmann::ordered_json New;
    // The script text's change as the hunks of a unified diff.
    std::vector<std::string> Hunks;
};

// Every difference from old to now, resource by resource in database order
// (a removed resource where it stood), field by field in stored order.
std::vector<DatabaseDifference> DiffDatabases(const GameDatabase& old, const GameDatabase& now);

// The difference as text: one line ("map TOWN: cell (3, 4) GroundTile 0 -> 2"),
// or for script text a heading line followed by the hunks' lines.
std::string DifferenceText(const DatabaseDifference& difference);
nlohmann::ordered_json DifferenceJson(const DatabaseDifference& difference);

}  // namespace tarn
