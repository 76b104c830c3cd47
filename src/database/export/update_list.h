#pragma once

#include <string_view>

#include "database/bytes/byte_buffer.h"
#include "database/export/file_measure.h"

namespace tarn {

// The update list of an export: the server address, game identifier and game
// name, then one entry (name, size value, sum value) per file a client must
// hold. Bounded to 102,400 bytes; an entry that does not fit is refused whole.
class UpdateList {
public:
    UpdateList() : buffer_(ByteBuffer::kUpdateListCapacity) {}

    void Clear() { buffer_.Reset(); }
    void AppendHeader(std::string_view serverIp, std::string_view gameId,
                      std::string_view gameName);
    // False, with nothing appended, when the entry does not fit.
    bool AppendEntry(std::string_view name, const FileMeasure& measure);

    const ByteBuffer& Buffer() const { return buffer_; }

private:
    ByteBuffer buffer_;
};

}  // namespace tarn
