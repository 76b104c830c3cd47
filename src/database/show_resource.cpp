#include "database/show_resource.h"

#include "database/record_fields.h"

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
    if (!ReadResourceName(reader)) return false;
    std::uint16_t memberCount = 0;
    reader.ReadU16(memberCount);
    std::vector<CastMember> cast;
    for (int m = 0; m < memberCount; ++m) {
        CastMember member;
        if (!ReadStrings(reader, {&member.Name})) return false;
        reader.ReadU8(member.CastKind);
        if (!ReadStrings(reader, {&member.Image, &member.Text})) return false;
        reader.ReadU8(member.Intensity).ReadU8(member.Falloff);
        std::uint16_t actionCount = 0;
        reader.ReadU16(actionCount);
        // Nine bytes per action: a count beyond what is left is damage.
        if (std::size_t{actionCount} * 9 > reader.Remaining()) return false;
        member.Actions.resize(actionCount);
        for (CastAction& action : member.Actions) {
            reader.ReadU8(action.ActionType).ReadU32(action.Time).ReadU32(action.Length);
        }
        if (!ActionsInOrder(member.Actions)) return false;
        // Only the first member is the system member.
        if (!cast.empty() && member.CastKind == static_cast<std::uint8_t>(tarn::CastKind::System))
            return false;
        cast.push_back(std::move(member));
    }
    // The system member always comes first.
    if (cast.empty() ||
        cast.front().CastKind != static_cast<std::uint8_t>(tarn::CastKind::System)) {
        return false;
    }
    Cast = std::move(cast);
    return true;
}

void ShowResource::Serialize(ByteBuffer& buffer) const {
    buffer.AppendString(ResourceName());
    const std::size_t memberCount = Cast.size() > 65535 ? 65535 : Cast.size();
    buffer.AppendU16(static_cast<std::uint16_t>(memberCount));
    for (std::size_t m = 0; m < memberCount; ++m) {
        const CastMember& member = Cast[m];
        buffer.AppendString(member.Name).AppendU8(member.CastKind);
        buffer.AppendString(member.Image).AppendString(member.Text);
        buffer.AppendU8(member.Intensity).AppendU8(member.Falloff);
        const std::size_t actionCount =
            member.Actions.size() > 65535 ? 65535 : member.Actions.size();
        buffer.AppendU16(static_cast<std::uint16_t>(actionCount));
        for (std::size_t a = 0; a < actionCount; ++a) {
            const CastAction& action = member.Actions[a];
            buffer.AppendU8(action.ActionType).AppendU32(action.Time).AppendU32(action.Length);
        }
    }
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
