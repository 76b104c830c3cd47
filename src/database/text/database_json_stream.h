#pragma once

#include <functional>
#include <string_view>

#include "database/game_database.h"
#include "database/resource_progress.h"

namespace tarn {

// Writes exactly the text of DatabaseToJson(database).dump(2) and a line
// break, one resource at a time, so that only one resource's text is ever
// held. write returns false to stop (a failed write): then so does this.
bool WriteDatabaseJson(const GameDatabase& database,
                       const std::function<bool(std::string_view)>& write,
                       ResourceProgress* progress = nullptr);

}  // namespace tarn
