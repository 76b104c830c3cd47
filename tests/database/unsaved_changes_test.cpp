// The database's mark for unsaved changes: which operations set it and which
// clear it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

std::unique_ptr<Resource> Map(const std::string& name) {
    auto map = std::make_unique<MapResource>();
    // The name is set before the map joins a database, so this call cannot touch any database's
    // mark.
    map->SetResourceName(name);
    return map;
}

TEST(UnsavedChanges, EveryChangingOperationMarksAndLoadSaveAndNewClear) {
    test::TempDir dir;
    const std::string path = (dir.Path() / "QUEST.DAT").string();
    GameDatabase database;
    EXPECT_FALSE(database.HasUnsavedChanges());
    ASSERT_TRUE(NewDatabase(database));
    EXPECT_FALSE(database.HasUnsavedChanges());

    struct Step {
        const char* What;
        std::function<bool()> Run;
        bool Marked;
    };
    // The steps share one database and depend on their order. "remove" finds TOWN only because
    // "load" brought back the file saved before the rename. "refused add" fails because "town"
    // differs from TOWN only in case. "failed load" follows "clear", which set the mark, and so
    // shows that even a load that fails clears it. "add again" sets the mark once more, so that
    // "failed save" can show it is kept.
    const Step steps[] = {
        {"add", [&] { return database.Add(Map("TOWN")); }, true},
        {"save", [&] { return database.Save(path); }, false},
        {"refused add", [&] { return !database.Add(Map("town")); }, false},
        {"rename", [&] { return database.Find("TOWN")->SetResourceName("VILLAGE"); }, true},
        {"load", [&] { return database.Load(path); }, false},
        {"remove", [&] { return database.Remove("TOWN"); }, true},
        {"new", [&] { return NewDatabase(database); }, false},
        {"missing remove", [&] { return !database.Remove("NOTHING"); }, false},
        {"clear",
         [&] {
             database.Clear();
             return true;
         },
         true},
        {"failed load", [&] { return !database.Load(path + ".missing"); }, false},
        {"add again", [&] { return database.Add(Map("TOWN")); }, true},
        {"failed save", [&] { return !database.Save((dir.Path() / "no" / "X.DAT").string()); },
         true},
    };
    for (const Step& step : steps) {
        // Each refused or failing step negates its result, so true means that the step went as
        // planned, not that the operation succeeded.
        EXPECT_TRUE(step.Run()) << step.What;
        EXPECT_EQ(database.HasUnsavedChanges(), step.Marked) << step.What;
    }
}

}  // namespace
}  // namespace tarn
