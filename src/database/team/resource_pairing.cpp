/*
 * Decides which resources of two lists are the same one, and whether two resources are stored
 * alike. PairResources first matches by name, then gives the leftovers a second pass by type and
 * Index or, when unnamed, by order. Each earlier position is given out at most once.
 * StoredFormComparer serializes both resources into its own buffers and compares the bytes.
 */
#include "database/team/resource_pairing.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "database/game_database.h"
#include "database/records/resource_name.h"

namespace tarn {
namespace {

using Resources = std::vector<std::unique_ptr<Resource>>;

// An overflowed buffer equals nothing, so a record that does not fit counts as different.
bool SameBytes(const ByteBuffer& a, const ByteBuffer& b) {
    return !a.Overflowed() && !b.Overflowed() && a.Length() == b.Length() &&
           std::memcmp(a.Data(), b.Data(), a.Length()) == 0;
}

}  // namespace

std::vector<std::size_t> PairResources(const Resources& earlier, const Resources& later) {
    std::vector<std::size_t> pairs(later.size(), kUnpaired);
    std::vector<bool> taken(earlier.size(), false);

    std::unordered_map<std::string, std::size_t, NameHash, NameEqual> byName;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        // emplace keeps the first holder of a repeated name.
        if (!earlier[i]->ResourceName().empty()) byName.emplace(earlier[i]->ResourceName(), i);
    }
    for (std::size_t i = 0; i < later.size(); ++i) {
        const Resource& resource = *later[i];
        if (resource.ResourceName().empty()) continue;
        const auto found = byName.find(resource.ResourceName());
        if (found == byName.end() || taken[found->second]) continue;
        // The same name on another type is no pair; both stay free for the second pass.
        if (earlier[found->second]->GetType() != resource.GetType()) continue;
        pairs[i] = found->second;
        taken[found->second] = true;
    }

    // What is left: a rename keeps the type and the Index; unnamed resources
    // of a type pair first with first.
    std::map<std::pair<ResourceType, std::uint16_t>, std::size_t> byIndex;
    std::map<ResourceType, std::vector<std::size_t>> unnamed;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        if (taken[i]) continue;
        const Resource& resource = *earlier[i];
        if (resource.ResourceName().empty()) {
            unnamed[resource.GetType()].push_back(i);
        } else if (resource.IsActive()) {
            // Only the first leftover with a given type and Index is kept as a candidate for a
            // rename.
            byIndex.emplace(std::make_pair(resource.GetType(), resource.Index), i);
        }
    }
    std::map<ResourceType, std::size_t> unnamedUsed;
    for (std::size_t i = 0; i < later.size(); ++i) {
        if (pairs[i] != kUnpaired) continue;
        const Resource& resource = *later[i];
        if (resource.ResourceName().empty()) {
            const std::vector<std::size_t>& candidates = unnamed[resource.GetType()];
            std::size_t& used = unnamedUsed[resource.GetType()];
            // With two unnamed maps earlier and three later, the third stays kUnpaired.
            if (used < candidates.size()) pairs[i] = candidates[used++];
        } else if (resource.IsActive()) {
            const auto found = byIndex.find({resource.GetType(), resource.Index});
            if (found != byIndex.end()) {
                pairs[i] = found->second;
                // Erased so that a second later resource with this Index cannot claim the same
                // earlier one.
                byIndex.erase(found);
            }
        }
    }
    return pairs;
}

std::vector<std::size_t> PairResources(const GameDatabase& earlier, const GameDatabase& later) {
    return PairResources(earlier.Resources(), later.Resources());
}

std::string ResourceSubject(const Resource& resource) {
    const std::string& name = resource.ResourceName();
    return std::string(ResourceTypeWord(resource.GetType())) + " " +
           (name.empty() ? "(unnamed)" : name);
}

bool StoredFormComparer::Same(const Resource& a, const Resource& b) {
    // Compared apart from the bytes, and before the cost of serializing both.
    if (a.GetType() != b.GetType() || a.Index != b.Index) return false;
    reference_.Reset();
    a.Serialize(reference_);
    other_.Reset();
    b.Serialize(other_);
    return SameBytes(reference_, other_);
}

}  // namespace tarn
