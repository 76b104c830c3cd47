/*
 * Opens a file, keeps it only when the opened descriptor proves to be a regular file, and reads no
 * further than the size seen at that moment. Both ways of opening end in Keep, which takes over
 * the descriptor or closes it, so a failed open leaves the object closed. Reads share one count of
 * consumed bytes, so reading everything after a partial read yields just the rest.
 */
#include "database/media/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tarn {

bool RegularFile::Open(const std::string& path) {
    Close();
    problem_.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer, nor a device for
    // its carrier. It has no effect on the regular files that are then kept.
    return Keep(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool RegularFile::OpenAt(int directoryFd, const std::string& name) {
    Close();
    problem_.clear();
    const int fd = ::openat(directoryFd, name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    // O_NOFOLLOW makes a link in the last component fail with ELOOP, whose system message would
    // speak of link levels instead.
    if (fd < 0 && errno == ELOOP) {
        problem_ = "a symbolic link, not a file";
        return false;
    }
    return Keep(fd);
}

bool RegularFile::Keep(int fd) {
    if (fd < 0) {
        problem_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // The message is taken before close, which may change errno.
        problem_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        problem_ = S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file";
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    device_ = static_cast<std::uint64_t>(info.st_dev);
    inode_ = static_cast<std::uint64_t>(info.st_ino);
    consumed_ = 0;
    return true;
}

void RegularFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    consumed_ = 0;
}

ssize_t RegularFile::Read(void* data, std::size_t size) {
    if (fd_ < 0) return -1;
    // This cannot wrap, because no read asks for more than is left. With size 100 and 90 consumed,
    // a request for 64 bytes is cut to 10.
    const std::uint64_t left = size_ - consumed_;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (wanted == 0) return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, data, wanted);
        // A signal arrived before any byte was read, so the same request can be repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) problem_ = std::strerror(errno);
        if (got > 0) consumed_ += static_cast<std::uint64_t>(got);
        return got;
    }
}

bool RegularFile::ReadAll(std::vector<std::uint8_t>& bytes) {
    return ReadAllInto(bytes);
}

bool RegularFile::ReadAll(std::string& text) {
    return ReadAllInto(text);
}

template <class Bytes>
bool RegularFile::ReadAllInto(Bytes& bytes) {
    bytes.clear();
    noMemory_ = false;
    if (fd_ < 0) return false;
    try {
        bytes.resize(static_cast<std::size_t>(size_ - consumed_));
    } catch (const std::bad_alloc&) {
        problem_ = "no memory for its contents";
        noMemory_ = true;
        return false;
    } catch (const std::length_error&) {
        problem_ = "no memory for its contents";
        noMemory_ = true;
        return false;
    }
    std::size_t length = 0;
    while (length < bytes.size()) {
        const ssize_t got =
            Read(reinterpret_cast<std::uint8_t*>(bytes.data()) + length, bytes.size() - length);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        // The file ended before its reported size. If 100 bytes were expected and 60 came, the
        // resize below drops the 40 that were never filled.
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    bytes.resize(length);
    return true;
}

bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::string* problem) {
    // Cleared before opening, so that a failed open does not leave the caller with older contents.
    bytes.clear();
    RegularFile file;
    if (file.Open(path) && file.ReadAll(bytes)) return true;
    if (problem != nullptr) *problem = file.Problem();
    return false;
}

bool ReadRegularFile(const std::string& path, std::string& text, std::string* problem) {
    text.clear();
    RegularFile file;
    if (file.Open(path) && file.ReadAll(text)) return true;
    if (problem != nullptr) *problem = file.Problem();
    return false;
}

}  // namespace tarn
