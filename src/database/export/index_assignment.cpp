/*
 * Hands out unused 16-bit indexes in two passes over the resources. The first marks the indexes of
 * active resources and counts the inactive ones; the second moves IndexCounter forward until each
 * inactive resource has an unmarked value. The counter lives in the database, so a later call goes
 * on from where this one stopped.
 */
#include "database/export/index_assignment.h"

#include <bitset>
#include <cstddef>
#include <memory>

#include "database/designer_dialogue.h"
#include "database/game_database.h"

namespace tarn {

bool AssignIndexes(GameDatabase& database, DesignerDialogue& dialogue) {
    constexpr std::size_t kIndexValues = 65536;
    constexpr std::size_t kUsableIndexes = Resource::kNoIndex;  // 0 to 65534
    auto inUse = std::make_unique<std::bitset<kIndexValues>>();
    std::size_t inactive = 0;
    for (const auto& resource : database.Resources()) {
        if (resource->IsActive()) {
            inUse->set(resource->Index);
        } else {
            ++inactive;
        }
    }
    // Deciding before handing anything out keeps a refused export from
    // leaving some resources with new indexes.
    if (inactive > kUsableIndexes - inUse->count()) {
        dialogue.ShowMessage("No free resource index is left!");
        return false;
    }
    for (const auto& resource : database.Resources()) {
        if (resource->IsActive()) continue;
        // Terminates: a free value below 65535 exists (counted above).
        for (;;) {
            const std::uint16_t candidate = database.IndexCounter;
            if (candidate == Resource::kNoIndex) {
                dialogue.ShowMessage("The index counter has just rolled over!");
                database.IndexCounter = 0;
                continue;
            }
            // The counter moves on even when the value is taken: at 7, with 7 in use, the resource
            // gets 8 and the counter ends at 9.
            database.IndexCounter = static_cast<std::uint16_t>(candidate + 1);
            if (inUse->test(candidate)) continue;
            resource->Index = candidate;
            inUse->set(candidate);
            break;
        }
    }
    return true;
}

}  // namespace tarn
