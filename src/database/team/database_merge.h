#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "database/game_database.h"

namespace tarn {

// A place where ours and theirs changed the same thing differently. The
// merged database holds ours' value there.
struct MergeConflict {
    std::string Subject;  // "map TOWN", or "database"
    // The field's place as the diff names it; empty for a whole resource.
    std::string Field;
    // For a whole resource: what each side did ("removed by ours, changed by
    // theirs"); empty for a field.
    std::string What;
    // The field's value on each side; null where the side has none.
    nlohmann::ordered_json Base;
    nlohmann::ordered_json Ours;
    nlohmann::ordered_json Theirs;
};

// "map TOWN: cell (3, 4) GroundTile 0 -> 2 (ours), 0 -> 5 (theirs)".
std::string ConflictText(const MergeConflict& conflict);
nlohmann::ordered_json ConflictJson(const MergeConflict& conflict);

// Called now and then with the resources done and the resources in all.
using MergeProgress = std::function<void(std::size_t done, std::size_t total)>;

// Three-way merge by meaning into result (emptied first): per resource, per
// field, per map cell field, per list item by position, per line of script
// text. A change made on one side is taken, the same change on both is taken
// once, different changes are conflicts (ours kept). Resources added on both
// sides under one name with different contents, removed on one side and
// changed on the other, or left holding one Index, are conflicts too.
// IndexCounter is the highest of the three. ours and theirs are emptied: their
// records move into result. Every merged record passes the database reader.
void MergeDatabases(const GameDatabase& base, GameDatabase& ours, GameDatabase& theirs,
                    GameDatabase& result, std::vector<MergeConflict>& conflicts,
                    const MergeProgress& progress = {});

}  // namespace tarn
