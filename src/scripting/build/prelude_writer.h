#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tarn {

class GameDatabase;

// A resource as the prelude names it: "Const NAME = index".
struct PreludeResource {
    std::string Name;
    std::uint16_t Index = 0xFFFF;
};

// Writes the prelude that every script is compiled after: the 50 predefined
// constants, the 148 host declarations and one constant per resource.
// Returns the number of lines written (198 plus the number of resources).
int WritePrelude(std::ostream& out, const std::vector<PreludeResource>& resources);
int WritePrelude(const GameDatabase& database, std::ostream& out);

// The resources of the database in database order.
std::vector<PreludeResource> PreludeResources(const GameDatabase& database);

}  // namespace tarn
