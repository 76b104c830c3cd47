/*
 * Appends a header and file entries to one bounded buffer, checking the room before each entry is
 * written.
 */
#include "database/export/update_list.h"

namespace tarn {

void UpdateList::AppendHeader(std::string_view serverIp, std::string_view gameId,
                              std::string_view gameName) {
    buffer_.AppendString(serverIp).AppendString(gameId).AppendString(gameName);
}

bool UpdateList::AppendEntry(std::string_view name, const FileMeasure& measure) {
    const std::size_t nul = name.find('\0');
    if (nul != std::string_view::npos) name = name.substr(0, nul);
    // The name, its ending zero and two 32-bit values: "a.wav" needs 5 + 1 + 4 + 4 = 14 bytes.
    const std::size_t entrySize = name.size() + 1 + 4 + 4;
    if (entrySize > buffer_.Capacity() - buffer_.Length()) return false;
    buffer_.AppendString(name).AppendU32(measure.Size).AppendU32(measure.Sum);
    return true;
}

}  // namespace tarn
