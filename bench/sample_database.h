#pragma once

#include "database/game_database.h"

namespace tarn::bench {

// A new database of n resources that refer to one another: one map in
// twenty (each with warps, objects and NPCs on its cells), images, skills,
// classes, NPCs and objects naming images, skills and script functions.
void BuildSampleDatabase(GameDatabase& database, int n);

// A new database of n resources, a map in every fourth (with warps and
// tiles on its cells), the others images, NPCs and objects: the shape the
// whole-process load is measured on.
void BuildMapEveryFourthDatabase(GameDatabase& database, int n);

}  // namespace tarn::bench
