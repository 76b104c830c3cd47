/*
 * Checks the host functions that are computed directly from their arguments, the default results
 * of those that are just recorded, and the text form of a recorded call. A second group of tests
 * compares the offsets found by FindTranslationHazards with the expected ones for short byte
 * sequences. Both groups are driven mainly by tables of cases.
 */
#include "scripting/machine/host_library.h"

#include <gtest/gtest.h>

#include "scripting/machine/host_call_record.h"

namespace tarn {
namespace {

// The name must match exactly, including case. An unknown name fails the test but does not end it,
// because a reference has to be returned; the first function then stands in for the missing one.
const HostFunction& Host(std::string_view name) {
    for (const HostFunction& f : HostFunctions()) {
        if (f.Name == name) return f;
    }
    ADD_FAILURE() << "no host function " << name;
    return HostFunctions().front();
}

struct CarryOutCase {
    std::string_view Function;
    std::vector<ScriptValue> Args;
    ScriptValue Expected;
};

void PrintTo(const CarryOutCase& c, std::ostream* os) {
    *os << c.Function;
}

class CarryOutTest : public ::testing::TestWithParam<CarryOutCase> {};

TEST_P(CarryOutTest, GivesTheResult) {
    const CarryOutCase& c = GetParam();
    const auto result = CarryOutHostFunction(Host(c.Function), c.Args);
    // Ends the test when there is no value, since reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.Expected);
}

// Has no positive counterpart in 32 bits, which makes it the edge case for Abs and for the digits
// of Str.
constexpr std::int32_t kMin = INT32_MIN;

// Arguments wider than their field are cut: byte 0x1FF counts as 0xFF, and word -1 as 0xFFFF. The
// extracted parts are not sign-extended, so GetB4(-1) is 255 and not -1. Bytes and words are given
// lowest first. Val keeps the low 32 bits, so 4294967297, which is 2^32 + 1, gives 1.
INSTANTIATE_TEST_SUITE_P(
    HostLibrary, CarryOutTest,
    ::testing::Values(
        CarryOutCase{"Abs", {-5}, 5}, CarryOutCase{"Abs", {7}, 7},
        CarryOutCase{"Abs", {kMin}, kMin},  // wraps like NEG
        CarryOutCase{"Val", {std::string("123")}, 123},
        CarryOutCase{"Val", {std::string("-42abc")}, -42},
        CarryOutCase{"Val", {std::string("  +7")}, 7}, CarryOutCase{"Val", {std::string("abc")}, 0},
        CarryOutCase{"Val", {std::string("")}, 0},
        CarryOutCase{"Val", {std::string("4294967297")}, 1},  // wraps around
        CarryOutCase{"Str", {-17}, std::string("-17")},
        CarryOutCase{"Str", {kMin}, std::string("-2147483648")},
        CarryOutCase{"StrCat", {std::string("ab"), std::string("cd")}, std::string("abcd")},
        CarryOutCase{"StrCat", {std::string(""), std::string("")}, std::string("")},
        CarryOutCase{"GetB1", {0x11223344}, 0x44}, CarryOutCase{"GetB2", {0x11223344}, 0x33},
        CarryOutCase{"GetB3", {0x11223344}, 0x22}, CarryOutCase{"GetB4", {-1}, 0xFF},
        CarryOutCase{"GetW1", {0x11223344}, 0x3344}, CarryOutCase{"GetW2", {-2}, 0xFFFF},
        CarryOutCase{"MakeValueFromBytes", {0x44, 0x33, 0x22, 0x11}, 0x11223344},
        CarryOutCase{
            "MakeValueFromBytes", {0x1FF, 0, 0, 0xFF}, static_cast<std::int32_t>(0xFF0000FF)},
        CarryOutCase{"MakeValueFromWords", {0x3344, 0x1122}, 0x11223344},
        CarryOutCase{"MakeValueFromWords", {-1, 0x7FFF}, 0x7FFFFFFF}));

// A missing value means that the function is not carried out. The default result then follows the
// declared type: 0 for a number, an empty string for a string, and none for a function that
// returns nothing.
TEST(HostLibrary, RecordsOnlyTheWorldFunctions) {
    EXPECT_FALSE(CarryOutHostFunction(Host("GetPlayerX"), std::vector<ScriptValue>{1}).has_value());
    EXPECT_FALSE(CarryOutHostFunction(Host("StrFind"),
                                      std::vector<ScriptValue>{std::string("a"), std::string("b")})
                     .has_value());
    EXPECT_EQ(DefaultHostResult(Host("GetPlayerX")), ScriptValue{0});
    EXPECT_EQ(DefaultHostResult(Host("GetPlayerName")), ScriptValue{std::string()});
    EXPECT_FALSE(DefaultHostResult(Host("SendPlayer")).has_value());
}

// The second record holds a result of 0 that must not appear in the text. Strings are quoted and
// numbers keep their sign.
TEST(HostLibrary, FormatsCallsWithUpperCaseNames) {
    HostCallRecord call{&Host("SendPlayer"), {3, std::string("Hi there"), -15}, std::nullopt};
    EXPECT_EQ(FormatHostCall(call), "SENDPLAYER(3, \"Hi there\", -15)");
    HostCallRecord none{&Host("GetLightLevel"), {}, ScriptValue{0}};
    EXPECT_EQ(FormatHostCall(none), "GETLIGHTLEVEL()");
}

}  // namespace
}  // namespace tarn

#include "scripting/machine/translation_hazards.h"

namespace tarn {
namespace {

// Offsets are positions in Bytes, counted from 0. An empty list means that no position may be
// reported.
struct HazardCase {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint32_t> Offsets;
};

void PrintTo(const HazardCase& c, std::ostream* os) {
    *os << c.Bytes.size() << " bytes";
}

class TranslationHazardTest : public ::testing::TestWithParam<HazardCase> {};

TEST_P(TranslationHazardTest, MarksEveryStartThatReachesTheHazard) {
    // Compares whole lists, so an extra offset or another order fails as well as a missing one.
    EXPECT_EQ(FindTranslationHazards(GetParam().Bytes), GetParam().Offsets);
}

INSTANTIATE_TEST_SUITE_P(TranslationHazards, TranslationHazardTest,
                         ::testing::Values(HazardCase{{0x90, 0xC3}, {}},
                                           HazardCase{{0xF0, 0xA7}, {0}},
                                           HazardCase{{0x90, 0x66, 0x2E, 0xF0, 0x38}, {1, 2, 3}},
                                           HazardCase{{0xFF, 0xEA}, {0}},
                                           HazardCase{{0xFF, 0xD8}, {0}},
                                           HazardCase{{0xFF, 0xE0, 0xFF, 0xD0, 0xFF, 0x57},
                                                      {}},  // JMP/CALL EAX, CALL [EDI+n]
                                           HazardCase{{0xF0, 0xF0, 0xFF, 0xDF}, {0, 1, 2}},
                                           HazardCase{{0x66, 0xFF}, {}}));

}  // namespace
}  // namespace tarn
