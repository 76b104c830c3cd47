#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

// A file the designer names (a database, a media file), opened for reading.
// Only a regular file is accepted: a directory, a FIFO or a device (also
// through a symbolic link) is refused at once, since the opening never waits
// for a writer and the kind is taken from the opened file itself. At most the
// size the file reported when it was opened is read, so a file cannot feed
// the reader without end. Nothing here throws.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile() { Close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False when path cannot be opened or is not a regular file; Problem()
    // then tells which.
    bool Open(const std::string& path);
    // The same for the entry name of the open directory directoryFd, without
    // following a symbolic link in its place (a link is refused as such).
    bool OpenAt(int directoryFd, const std::string& name);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // The size reported when the file was opened.
    std::uint64_t Size() const { return size_; }
    // Which file was opened: its device and inode numbers.
    std::uint64_t Device() const { return device_; }
    std::uint64_t Inode() const { return inode_; }
    // Reads up to size bytes, never beyond Size() bytes in all: the number
    // read, 0 at the end, -1 on a read error.
    ssize_t Read(void* data, std::size_t size);
    // Reads the rest of the file (a file that shrank meanwhile reads as far as
    // it goes). False on a read error or when there is no memory for it.
    bool ReadAll(std::vector<std::uint8_t>& bytes);
    bool ReadAll(std::string& text);

    // Why the last Open or read failed, for messages.
    const std::string& Problem() const { return problem_; }
    // True when the last ReadAll failed for want of memory.
    bool NoMemory() const { return noMemory_; }

private:
    bool Keep(int fd);
    template <class Bytes>
    bool ReadAllInto(Bytes& bytes);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::uint64_t consumed_ = 0;
    std::string problem_;
    bool noMemory_ = false;
};

// Reads the whole regular file at path into bytes; false when it cannot be
// opened, is not a regular file, or cannot be read (with the reason in
// problem, when given).
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::string* problem = nullptr);
bool ReadRegularFile(const std::string& path, std::string& text, std::string* problem = nullptr);

}  // namespace tarn
