#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

// Size and sum of a file as the game clients compute them for their copies:
// the file is read byte by byte up to the failing read at its end, which is
// counted too and adds its value -1. So Size is the length plus one and Sum
// the byte sum minus one, both modulo 2^32.
struct FileMeasure {
    std::uint32_t Size = 0;
    std::uint32_t Sum = 0;
};

// Measures bytes as they pass, so that a file being written is measured
// without reading it again.
class FileMeasurer {
public:
    void Add(const std::uint8_t* data, std::size_t size);
    FileMeasure Result() const { return measure_; }

private:
    FileMeasure measure_{1, 0xFFFFFFFFu};  // the failing read at the end: one more, -1
};

// Which file a path named when it was measured.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Measures a regular file; none when it cannot be opened or read. identity
// (when given) receives which file was measured.
std::optional<FileMeasure> MeasureFile(const std::string& path, FileIdentity* identity = nullptr);
// Which file path names now; none when there is none.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace tarn
