#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "database/records/show_resource.h"

namespace tarn {

// a * b / c rounded to the nearest integer, halves away from zero, without
// overflow in between; a result beyond the 64-bit range saturates, and c = 0
// gives 0. The timeline scales times and pixels with it.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c);

// Where action (not in the member's list) goes into the member's actions to
// keep them sorted and apart: after every action whose Time is not greater
// than its own. None when it would overlap the action before or after that
// place; touching ends are fine. Sums are taken in 64 bits.
std::optional<std::size_t> FindActionSlot(const CastMember& member, const CastAction& action);

// The first action, in list order, whose interval holds time with both ends
// counted (a press on a bar's exact end hits it).
std::optional<std::size_t> ActionAt(const CastMember& member, std::int64_t time);

// The latest Time an action of this length may start at, so that it ends by
// the last 32-bit time.
std::uint32_t LatestStart(std::uint32_t length);

// The end of the member's last action (0 without actions).
std::int64_t EndOfActions(const CastMember& member);

// The action types a member of this kind may use, in the order the action
// dialog offers them, with their labels.
struct ActionTypeChoice {
    std::uint8_t Value;
    const char* Label;
};
std::span<const ActionTypeChoice> ActionTypesFor(std::uint8_t castKind);

}  // namespace tarn
