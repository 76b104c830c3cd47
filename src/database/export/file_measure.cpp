#include "database/export/file_measure.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tarn {

std::optional<FileMeasure> MeasureFile(const std::string& path) {
    // A directory opens for reading here but is not a file a client can hold.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::uint32_t size = 1;           // the failing read at the end
    std::uint32_t sum = 0xFFFFFFFFu;  // its value, -1
    unsigned char chunk[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        size += static_cast<std::uint32_t>(got);
        for (std::size_t i = 0; i < got; ++i) sum += chunk[i];
        if (got < sizeof chunk) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return FileMeasure{size, sum};
}

}  // namespace tarn
