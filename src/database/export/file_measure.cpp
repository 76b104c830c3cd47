#include "database/export/file_measure.h"

#include <sys/stat.h>

#include "database/media/regular_file.h"

namespace tarn {

void FileMeasurer::Add(const std::uint8_t* data, std::size_t size) {
    measure_.Size += static_cast<std::uint32_t>(size);
    std::uint32_t sum = measure_.Sum;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    measure_.Sum = sum;
}

std::optional<FileMeasure> MeasureFile(const std::string& path, FileIdentity* identity) {
    // Only a regular file is a file a client can hold; a directory, FIFO or
    // device is refused at once instead of being read without end.
    RegularFile file;
    if (!file.Open(path)) return std::nullopt;
    if (identity != nullptr) *identity = {file.Device(), file.Inode()};
    FileMeasurer measurer;
    unsigned char chunk[1 << 16];
    for (;;) {
        const ssize_t got = file.Read(chunk, sizeof chunk);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        measurer.Add(chunk, static_cast<std::size_t>(got));
    }
    return measurer.Result();
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tarn
