/*
 * Checks the declarations that WritePrelude puts in front of a script: constants, external
 * routines with their numbers, and a constant for each resource. One form takes a database, the
 * other a plain list of resources, and both return the number of lines written. The text goes to a
 * string stream and is split so that single lines can be checked by position.
 */
#include "scripting/build/prelude_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/game_database.h"

namespace tarn {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PreludeWriter, NewDatabaseGivesTwoHundredLines) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    std::ostringstream out;
    // Fifty constants come first, so routine n stands at line index 50 + n: 7 at 57 and 147 at
    // 197. Two resource lines make 200.
    EXPECT_EQ(WritePrelude(database, out), 200);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0], "CONST CONTINUE = 0");
    EXPECT_EQ(lines[49], "CONST TM_XAREA = 5");
    EXPECT_EQ(lines[50], "EXTERNAL FUNCTION Abs(Value as Long) as Long = 0");
    EXPECT_EQ(lines[57],
              "EXTERNAL SUB SendPlayer(Player as Long, Message as String, Color as Long) = 7");
    EXPECT_EQ(lines[197], "EXTERNAL FUNCTION GetNPCTargetDistance(NPC as Long) as Long = 147");
    // 65535 stands for a resource that has no index yet; the next test sets the indexes.
    EXPECT_EQ(lines[198], "Const GAME_SCRIPTS = 65535");
    EXPECT_EQ(lines[199], "Const GAME_OPTIONS = 65535");
}

TEST(PreludeWriter, ActiveResourcesGiveTheirIndex) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    database.At(0).Index = 0;
    database.At(1).Index = 7;
    std::ostringstream out;
    WritePrelude(database, out);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[198], "Const GAME_SCRIPTS = 0");
    EXPECT_EQ(lines[199], "Const GAME_OPTIONS = 7");
}

TEST(PreludeWriter, LineCountFollowsTheResources) {
    // Five equal names still give five lines, since the writer does not merge duplicates: 198 + 5
    // = 203.
    std::vector<PreludeResource> resources(5, PreludeResource{"R", 1});
    std::ostringstream out;
    EXPECT_EQ(WritePrelude(out, resources), 203);
    EXPECT_EQ(WritePrelude(out, {}), 198);
}

}  // namespace
}  // namespace tarn
