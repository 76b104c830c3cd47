#pragma once

#include <nlohmann/json.hpp>

#include "database/game_database.h"
#include "database/records/resource.h"

namespace tarn {

// The whole database as one JSON document, for designers who diff two
// versions of a database: Reserved, IndexCounter and Resources in database
// order, each resource with Type (its word), Index, ResourceName and every
// stored field under its own name. Text bytes are taken as Latin-1, so every
// byte survives as one character.
nlohmann::ordered_json DatabaseToJson(const GameDatabase& database);
nlohmann::ordered_json ResourceToJson(const Resource& resource);

}  // namespace tarn
