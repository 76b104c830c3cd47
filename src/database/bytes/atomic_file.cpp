#include "database/bytes/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarn {

namespace {

// The file a path finally names once every symbolic link in its last
// component is followed, so that a link kept in place of the file (to a
// shared folder, say) is written through instead of being replaced. A link
// target that is relative counts from the link's own directory. A dangling
// link names the file it would create; a loop gives the path itself, which
// the rename then replaces as before.
std::string FinalPath(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows in one lookup
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) +
                                 1);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next[0] != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = next;
    }
    return path;
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Fail(const std::string& what) {
    if (!failed_) error_ = what + ": " + std::strerror(errno);
    failed_ = true;
}

bool AtomicFile::Open(const std::string& target) {
    Discard();
    failed_ = false;
    error_.clear();
    written_ = 0;
    queued_ = 0;
    target_ = FinalPath(target);
    // The temporary file lies in the target's directory so that the final
    // rename stays on one file system and is atomic.
    std::vector<char> name(target_.begin(), target_.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof(suffix));
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        Fail("cannot create a file beside \"" + target + "\"");
        return false;
    }
    temporary_ = name.data();
    // mkstemp creates the file 0600; give it the usual permissions instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    pending_.clear();
    pending_.reserve(kBlockSize);
    return true;
}

bool AtomicFile::WriteOut(const std::uint8_t* data, std::size_t size) {
    while (size != 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write \"" + temporary_ + "\"");
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        written_ += static_cast<std::size_t>(written);
    }
    // The disk starts on what is written while the rest is made, so the sync
    // in Commit waits for the last stretch only instead of the whole file.
    if (written_ - queued_ >= kWritebackStretch) {
        ::sync_file_range(fd_, static_cast<off_t>(queued_), static_cast<off_t>(written_ - queued_),
                          SYNC_FILE_RANGE_WRITE);
        queued_ = written_;
    }
    return true;
}

bool AtomicFile::FlushPending() {
    const bool ok = WriteOut(pending_.data(), pending_.size());
    pending_.clear();
    return ok;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (pending_.size() + size > kBlockSize && !FlushPending()) return false;
    if (size >= kBlockSize) return WriteOut(bytes, size);
    pending_.insert(pending_.end(), bytes, bytes + size);
    return true;
}

bool AtomicFile::Prepare() {
    if (fd_ < 0) return false;
    if (!failed_) FlushPending();
    if (!failed_ && ::fsync(fd_) != 0) Fail("cannot sync \"" + temporary_ + "\"");
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!failed_ && !closed) Fail("cannot close \"" + temporary_ + "\"");
    if (failed_) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    prepared_ = true;
    return true;
}

bool AtomicFile::Publish() {
    if (!prepared_) return false;
    prepared_ = false;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail("cannot replace \"" + target_ + "\"");
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    pending_.clear();
    prepared_ = false;
}

}  // namespace tarn
