#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "database/bytes/byte_buffer.h"
#include "database/records/resource.h"

namespace tarn {

class GameDatabase;

inline constexpr std::size_t kUnpaired = std::numeric_limits<std::size_t>::max();

// Which resource of `later` is which resource of `earlier`: for each position
// of later, the position in earlier, or kUnpaired for a resource added there.
// A pair has the same type and the same name ignoring case; a resource left
// over pairs with one of the same type and the same Index when both have one
// (a rename); unnamed resources pair in the order they come in.
std::vector<std::size_t> PairResources(const std::vector<std::unique_ptr<Resource>>& earlier,
                                       const std::vector<std::unique_ptr<Resource>>& later);
std::vector<std::size_t> PairResources(const GameDatabase& earlier, const GameDatabase& later);

// "map TOWN": how differences and conflicts name a resource.
std::string ResourceSubject(const Resource& resource);

// Compares resources by what the database file holds of them (type, Index and
// the database form), through two buffers kept for a whole walk.
class StoredFormComparer {
public:
    StoredFormComparer() = default;
    StoredFormComparer(const StoredFormComparer&) = delete;
    StoredFormComparer& operator=(const StoredFormComparer&) = delete;

    bool Same(const Resource& a, const Resource& b);

private:
    ByteBuffer reference_;
    ByteBuffer other_;
};

}  // namespace tarn
