#include <gtest/gtest.h>

#include "database/game_database.h"
#include "database/options_resource.h"
#include "database/scripts_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ByteBuilder;
using test::Bytes;

TEST(DatabaseFile, NewDatabaseSavesHeaderAndTwoRecordsAndLoadsBack) {
    test::TempDir dir;
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    const std::string path = (dir / "new.dat").string();
    ASSERT_TRUE(database.Save(path));

    const Bytes scripts = test::Serialized(*database.Find("GAME_SCRIPTS"));
    const Bytes options = test::Serialized(*database.Find("GAME_OPTIONS"));
    EXPECT_EQ(scripts, ByteBuilder().Str("GAME_SCRIPTS").Str("").Get());
    const Bytes expected = ByteBuilder()
                               .U32(0).U16(0)
                               .U16(0xFFFF).U8(4).U32(static_cast<std::uint32_t>(scripts.size()))
                               .Raw(scripts)
                               .U16(0xFFFF).U8(5).U32(static_cast<std::uint32_t>(options.size()))
                               .Raw(options)
                               .Get();
    EXPECT_EQ(test::ReadFile(path), expected);

    GameDatabase loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.At(0).ResourceName(), "GAME_SCRIPTS");
    EXPECT_EQ(loaded.At(0).GetType(), ResourceType::Scripts);
    EXPECT_EQ(loaded.At(1).ResourceName(), "GAME_OPTIONS");
    EXPECT_EQ(loaded.At(1).Index, 0xFFFF);
}

}  // namespace
}  // namespace tarn
