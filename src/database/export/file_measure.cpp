#include "database/export/file_measure.h"

#include "database/media/regular_file.h"

namespace tarn {

std::optional<FileMeasure> MeasureFile(const std::string& path) {
    // Only a regular file is a file a client can hold; a directory, FIFO or
    // device is refused at once instead of being read without end.
    RegularFile file;
    if (!file.Open(path)) return std::nullopt;
    std::uint32_t size = 1;           // the failing read at the end
    std::uint32_t sum = 0xFFFFFFFFu;  // its value, -1
    unsigned char chunk[1 << 16];
    for (;;) {
        const ssize_t got = file.Read(chunk, sizeof chunk);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        size += static_cast<std::uint32_t>(got);
        for (ssize_t i = 0; i < got; ++i) sum += chunk[i];
    }
    return FileMeasure{size, sum};
}

}  // namespace tarn
