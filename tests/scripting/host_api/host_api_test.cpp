/*
 * Checks the tables of host functions and constants that scripts are compiled against, and the
 * source lines made from them. A function's position, its lookup number and the number at the end
 * of its declaration have to agree, since compiled scripts call by number. The 148 functions and
 * 50 constants together make up the 198 prelude lines by which the compiler tests shift their line
 * numbers.
 */
#include "scripting/host_api/host_api.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace tarn {
namespace {

TEST(HostApi, TablesHaveTheirFullSize) {
    EXPECT_EQ(HostFunctions().size(), 148u);
    EXPECT_EQ(PredefinedConstants().size(), 50u);
}

TEST(HostApi, LookupNumbersArePositions) {
    int expected = 0;
    // An entry inserted in the middle would shift the numbers of those after it, so this catches a
    // table whose order and numbers have drifted apart.
    for (const HostFunction& function : HostFunctions())
        EXPECT_EQ(function.LookupNumber, expected++);
}

TEST(HostApi, NamesAreUniqueIgnoringCase) {
    // One set serves both loops, so a constant may not share a name with a function either.
    std::set<std::string> names;
    for (const HostFunction& function : HostFunctions()) {
        std::string upper(function.Name);
        // The cast avoids passing a negative char to toupper, which is undefined.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(upper).second) << upper;
    }
    // Constants go in as spelled, without being raised to upper case first.
    for (const PredefinedConstant& constant : PredefinedConstants())
        EXPECT_TRUE(names.insert(std::string(constant.Name)).second) << constant.Name;
}

TEST(HostApi, DeclarationLines) {
    struct Case {
        int number;
        const char* line;
    };
    const Case cases[] = {
        {0, "EXTERNAL FUNCTION Abs(Value as Long) as Long = 0"},
        {1, "EXTERNAL FUNCTION Val(St as String) as Long = 1"},
        {6, "EXTERNAL FUNCTION StrFormat(String1 as String, String2 as String) as String = 6"},
        {7, "EXTERNAL SUB SendPlayer(Player as Long, Message as String, Color as Long) = 7"},
        {97, "EXTERNAL SUB SetPlayerNameColor(Player as Long, Cikir as Long) = 97"},
        {102, "EXTERNAL FUNCTION GetLightLevel() as Long = 102"},
        {131,
         "EXTERNAL SUB ShowProjectile(Map as Long, Sprite as Long, SourceType as Long, SourceID as "
         "Long, "
         "TargetType as Long, TargetID as Long, Animation as Long, Wav as Long, Light as Long) = "
         "131"},
        {143, "EXTERNAL FUNCTION GetPlayerState(Player as Long, State as Long) as LONG = 143"},
        {147, "EXTERNAL FUNCTION GetNPCTargetDistance(NPC as Long) as Long = 147"},
    };
    // The number serves as the index, and the spelling is compared exactly, including the "as
    // LONG" of number 143.
    for (const Case& c : cases) EXPECT_EQ(HostDeclarationLine(HostFunctions()[c.number]), c.line);
}

TEST(HostApi, ConstantLines) {
    const auto constants = PredefinedConstants();
    EXPECT_EQ(PreludeConstantLine(constants.front()), "CONST CONTINUE = 0");
    // The largest value a 32-bit LONG can hold.
    EXPECT_EQ(PreludeConstantLine(constants[2]), "CONST ALL = 2147483647");
    EXPECT_EQ(PreludeConstantLine(constants.back()), "CONST TM_XAREA = 5");
}

TEST(HostApi, ResultTypes) {
    EXPECT_EQ(HostFunctions()[2].Result, ScriptType::String);
    // A function without a result type is what IsSub reports as a sub.
    EXPECT_EQ(HostFunctions()[7].Result, ScriptType::None);
    EXPECT_TRUE(HostFunctions()[7].IsSub());
    EXPECT_EQ(HostFunctions()[143].Result, ScriptType::Long);
    int subs = 0;
    for (const HostFunction& function : HostFunctions()) subs += function.IsSub() ? 1 : 0;
    EXPECT_GT(subs, 0);
}

}  // namespace
}  // namespace tarn
