#include "database/records/show_resource.h"

#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"
#include "database/text/json_fields.h"

namespace tarn {

ShowResource::ShowResource() {
    CastMember system;
    system.Name = kSystemMemberName;
    system.CastKind = static_cast<std::uint8_t>(tarn::CastKind::System);
    Cast.push_back(std::move(system));
}

bool ShowResource::ActionsInOrder(const std::vector<CastAction>& actions) {
    // Every action is at least the shortest length and ends within the 32-bit
    // range of times, so the editor's sums never wrap.
    for (const CastAction& action : actions) {
        if (action.Length < kMinimumActionLength) return false;
        if (std::uint64_t{action.Time} + action.Length > kLastTime) return false;
    }
    for (std::size_t i = 1; i < actions.size(); ++i) {
        const CastAction& previous = actions[i - 1];
        const CastAction& next = actions[i];
        // Sums in 64 bits: an action near the end of the 32-bit range must
        // not wrap round and seem to end before it starts.
        if (next.Time < previous.Time) return false;
        if (std::uint64_t{previous.Time} + previous.Length > next.Time) return false;
    }
    return true;
}

bool ShowResource::Deserialize(ByteReader& reader) {
    if (!ReadFields(*this, reader)) return false;
    // The system member comes first and only first; every member's actions
    // are in order.
    for (std::size_t m = 0; m < Cast.size(); ++m) {
        const bool system = Cast[m].CastKind == static_cast<std::uint8_t>(tarn::CastKind::System);
        if (system != (m == 0) || !ActionsInOrder(Cast[m].Actions)) return false;
    }
    return !Cast.empty();
}

void ShowResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

// The game programs do not read shows: no client or server record.
bool ShowResource::DeserializeClient(ByteReader&) {
    return true;
}
void ShowResource::SerializeClient(ByteBuffer&) const {}
bool ShowResource::DeserializeServer(ByteReader&) {
    return true;
}
void ShowResource::SerializeServer(ByteBuffer&) const {}

}  // namespace tarn

namespace tarn {

void CastAction::CheckRead(JsonReadErrors& errors, const std::vector<CastAction>& actions,
                           std::size_t i, const std::string& place) {
    if (i == 0) return;
    const CastAction& previous = actions[i - 1];
    const CastAction& action = actions[i];
    if (action.Time < previous.Time) {
        errors.Fail(FieldPlace(place, "Time"), "starts before the action before it");
    } else if (std::uint64_t{previous.Time} + previous.Length > action.Time) {
        errors.Fail(place, "overlaps the action before it");
    }
}

void CastMember::CheckRead(JsonReadErrors& errors, const std::vector<CastMember>& cast,
                           std::size_t i, const std::string& place) {
    if (i == 0 && cast[0].CastKind != static_cast<std::uint8_t>(tarn::CastKind::System)) {
        errors.Fail(FieldPlace(place, "CastKind"),
                    "the first member must be the system member (0)");
    }
}

}  // namespace tarn
