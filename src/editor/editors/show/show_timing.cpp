/*
 * Holds the arithmetic and the ordering rules for a member's actions. FindActionSlot finds places
 * that keep the list sorted and free of overlaps, and EndOfActions depends on that order when it
 * looks at the last element alone. Times are stored in 32 bits, so sums are widened before they
 * are compared.
 */
#include "editor/editors/show/show_timing.h"

#include <limits>

namespace tarn {

std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    // The product of two 64-bit values always fits in 128 bits, and so does the negation of the
    // smallest one.
    __extension__ using Wide = __int128;
    const Wide product = static_cast<Wide>(a) * b;
    // The sign is set aside so that rounding works on magnitudes: -5 * 1 / 2 gives quotient 2,
    // remainder 1, rounds up to 3 and returns -3.
    const bool negative = (product < 0) != (c < 0);
    const Wide magnitude = product < 0 ? -product : product;
    const Wide divisor = c < 0 ? -static_cast<Wide>(c) : static_cast<Wide>(c);
    // Halves away from zero: the magnitude rounds up from one half on.
    const Wide quotient = magnitude / divisor;
    const Wide remainder = magnitude % divisor;
    const Wide result = quotient + (remainder * 2 >= divisor ? 1 : 0);
    const Wide limit = std::numeric_limits<std::int64_t>::max();
    if (negative)
        return result > limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(result);
    return result > limit ? std::numeric_limits<std::int64_t>::max()
                          : static_cast<std::int64_t>(result);
}

// Checking the two neighbours is enough because the list is already sorted and apart. With actions
// at 0 to 1000 and from 3000 on, a new one at 1000 of length 2000 gets index 1; length 2001 would
// run into the second and gives none.
std::optional<std::size_t> FindActionSlot(const CastMember& member, const CastAction& action) {
    const std::vector<CastAction>& actions = member.Actions;
    std::size_t index = 0;
    while (index < actions.size() && actions[index].Time <= action.Time) ++index;
    if (index > 0) {
        const CastAction& previous = actions[index - 1];
        if (std::uint64_t{previous.Time} + previous.Length > action.Time) return std::nullopt;
    }
    if (index < actions.size()) {
        if (std::uint64_t{action.Time} + action.Length > actions[index].Time) return std::nullopt;
    }
    return index;
}

// Where two bars touch at 1000, that time belongs to the earlier one, as the search stops at the
// first match.
std::optional<std::size_t> ActionAt(const CastMember& member, std::int64_t time) {
    for (std::size_t i = 0; i < member.Actions.size(); ++i) {
        const CastAction& action = member.Actions[i];
        const std::int64_t start = action.Time;
        if (start <= time && start + std::int64_t{action.Length} >= time) return i;
    }
    return std::nullopt;
}

// The length must not exceed kLastTime, or the difference no longer names a valid start.
std::uint32_t LatestStart(std::uint32_t length) {
    return static_cast<std::uint32_t>(ShowResource::kLastTime - length);
}

std::int64_t EndOfActions(const CastMember& member) {
    if (member.Actions.empty()) return 0;
    const CastAction& last = member.Actions.back();
    return std::int64_t{last.Time} + last.Length;
}

namespace {

constexpr ActionTypeChoice kSystemTypes[] = {
    {3, "Fadein"},    {4, "Fadeout"},    {5, "Play Wav"}, {6, "Play Midi"},
    {7, "Stop Wavs"}, {8, "Stop Midis"}, {9, "Stop"},
};
constexpr ActionTypeChoice kMemberTypes[] = {
    {0, "Show"}, {1, "Hide"}, {2, "Move"}, {3, "Fadein"}, {4, "Fadeout"},
};

}  // namespace

// Any kind other than System gets the member list, unknown values included. The span points at
// static tables, so callers may keep it.
std::span<const ActionTypeChoice> ActionTypesFor(std::uint8_t castKind) {
    if (castKind == static_cast<std::uint8_t>(CastKind::System)) return kSystemTypes;
    return kMemberTypes;
}

}  // namespace tarn
