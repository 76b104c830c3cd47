// The timeline's arithmetic: scaling, the slot of an action, hits.
#include "editor/editors/show/show_timing.h"

#include <gtest/gtest.h>

#include <limits>

#include "editor/editors/show/show_timeline.h"

namespace tarn {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The result is A * B / C, rounded. 5 * 1 / 10 is 0.5 and gives 1, -5 gives -1, and 2 * 1000 / 3
// is 666.67 and gives 667. The product may pass 64 bits when the quotient fits: kMax * 1000 / 1000
// is still kMax. A quotient out of range stops at kMax or kMin, and a zero divisor gives 0.
TEST(MulDiv, RoundsToTheNearestWithHalvesAwayFromZero) {
    const struct {
        std::int64_t A, B, C, Result;
    } cases[] = {
        {100, 10, 1000, 1},
        {5, 1, 10, 1},
        {-5, 1, 10, -1},
        {4, 1, 10, 0},
        {-4, 1, 10, 0},
        {15, 1, 10, 2},
        {-15, 1, 10, -2},
        {5, 1, -10, -1},
        {-5, -1, 10, 1},
        {14, 1, 10, 1},
        {16, 1, 10, 2},
        {0, 7, -3, 0},
        {100, 1000, 10, 10000},
        {1, 1000, 3, 333},
        {2, 1000, 3, 667},
        {-2, 1000, 3, -667},
        {kMax, 1000, 1000, kMax},
        {kMax, kMax, kMax, kMax},
        {kMin, 10, 10, kMin},
        {kMax, 2, 1, kMax},
        {kMin, 2, 1, kMin},
        {7, 3, 0, 0},
        {4000000000000000000, 10, 20, 2000000000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << " * " << c.B << " / " << c.C;
}

CastMember MemberWith(std::vector<CastAction> actions) {
    CastMember member;
    member.Actions = std::move(actions);
    return member;
}

// The slot is the index where the action can be inserted, or nullopt when it would overlap a
// neighbour. An end may equal the next start: 1000 + 500 ends at 1500, so a start of 1500 fits and
// 1499 does not. Before the bar, 900 + 100 fits and 900 + 101 runs one into it.
TEST(FindActionSlot, KeepsActionsSortedAndApart) {
    const CastMember one = MemberWith({{0, 1000, 500}});
    const CastMember two = MemberWith({{0, 1000, 500}, {0, 3000, 100}});
    // Member is a reference, and two cases bind it to a temporary. Brace initialisation of the
    // aggregate keeps those temporaries alive as long as the array.
    const struct {
        const char* Case;
        const CastMember& Member;
        CastAction Action;
        std::optional<std::size_t> Slot;
    } cases[] = {
        {"touching the end fits", one, {0, 1500, 100}, 1},
        {"one before the end overlaps", one, {0, 1499, 100}, std::nullopt},
        {"an equal start overlaps", one, {0, 1000, 10}, std::nullopt},
        {"touching the start fits", one, {0, 900, 100}, 0},
        {"running into the next overlaps", one, {0, 900, 101}, std::nullopt},
        {"between two", two, {0, 2000, 1000}, 1},
        {"between two, too long", two, {0, 2000, 1001}, std::nullopt},
        {"after all", two, {0, 3100, 10}, 2},
        {"an empty list", MemberWith({}), {0, 77, 10}, 0},
        {"no wrap at the top",
         MemberWith({{0, 0xFFFFFFF0u, 15}}),
         {0, 0xFFFFFFFEu, 1},
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindActionSlot(c.Member, c.Action), c.Slot) << c.Case;
}

// A hit counts both the start and the end of a bar, unlike the overlap rule of FindActionSlot,
// where an end is free for the next start.
TEST(ActionAt, BothEndsOfABarHit) {
    const CastMember member = MemberWith({{0, 1000, 500}, {0, 1500, 100}});
    EXPECT_EQ(ActionAt(member, 999), std::nullopt);
    EXPECT_EQ(ActionAt(member, 1000), 0u);
    EXPECT_EQ(ActionAt(member, 1250), 0u);
    // The first in list order wins where two touch.
    EXPECT_EQ(ActionAt(member, 1500), 0u);
    EXPECT_EQ(ActionAt(member, 1600), 1u);
    EXPECT_EQ(ActionAt(member, 1601), std::nullopt);
    // The bar ends at 0xFFFFFFF5 + 10 = 0xFFFFFFFF, the last 32-bit value, and must still be hit
    // there.
    EXPECT_EQ(ActionAt(MemberWith({{0, 0xFFFFFFF5u, 10}}), 0xFFFFFFFFll), 0u);
}

TEST(ActionTypes, SystemMemberAndOthersGetTheirOwnLists) {
    std::vector<std::string> system, image;
    for (const ActionTypeChoice& c : ActionTypesFor(0)) system.push_back(c.Label);
    for (const ActionTypeChoice& c : ActionTypesFor(1)) image.push_back(c.Label);
    EXPECT_EQ(system, (std::vector<std::string>{"Fadein", "Fadeout", "Play Wav", "Play Midi",
                                                "Stop Wavs", "Stop Midis", "Stop"}));
    EXPECT_EQ(image, (std::vector<std::string>{"Show", "Hide", "Move", "Fadein", "Fadeout"}));
    // A choice's value is not its place in the list: Fadein comes first for member 0 but has the
    // value 3.
    EXPECT_EQ(ActionTypesFor(0)[0].Value, 3);
    EXPECT_EQ(ActionTypesFor(3)[4].Value, 4);
}

// At zoom 10 a pixel stands for 100 time units and the scroll position sits at x 105, so x 205 is
// (205 - 105) * 100 = 10000.
TEST(ShowTimeline, TimesAndPixels) {
    ShowTimeline timeline;
    EXPECT_EQ(timeline.Zoom(), 10);
    EXPECT_EQ(timeline.TimeAtX(205), 10000);
    EXPECT_EQ(timeline.XOfTime(10000), 205);
    timeline.SetScroll(5000);
    EXPECT_EQ(timeline.TimeAtX(105), 5000);
    // Time 0 now lies 5000 / 100 = 50 pixels left of 105. For the far time below, (4294967295 -
    // 5000) / 100 is 42949622.95, rounded up.
    EXPECT_EQ(timeline.XOfTime(0), 55);
    // Far times stay in range instead of wrapping.
    EXPECT_EQ(timeline.XOfTime(0xFFFFFFFFll), 105 + 42949623);
    // Rows are 20 pixels high, so y 139 falls in row 6. The second argument is the number of rows:
    // with one row, y 20 is already below the last.
    EXPECT_EQ(timeline.RowAt(139, 8), 6u);
    EXPECT_EQ(timeline.RowAt(20, 1), std::nullopt);
    timeline.SetFirstRow(3);
    EXPECT_EQ(timeline.RowAt(0, 4), 3u);
    // Row 4 is one row below the first visible row 3, hence 20.
    EXPECT_EQ(timeline.RowTop(4), 20);
}

// Two steps in lead from 10 to 1000 and three steps out from there to 1. At a limit the call
// returns false and leaves the zoom as it was.
TEST(ShowTimeline, ZoomStaysBetweenOneAndAThousand) {
    ShowTimeline timeline;
    EXPECT_TRUE(timeline.ZoomIn());
    EXPECT_TRUE(timeline.ZoomIn());
    EXPECT_EQ(timeline.Zoom(), 1000);
    EXPECT_FALSE(timeline.ZoomIn());
    EXPECT_EQ(timeline.Zoom(), 1000);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(timeline.ZoomOut());
    EXPECT_EQ(timeline.Zoom(), 1);
    EXPECT_FALSE(timeline.ZoomOut());
    EXPECT_EQ(timeline.Zoom(), 1);
}

}  // namespace
}  // namespace tarn
