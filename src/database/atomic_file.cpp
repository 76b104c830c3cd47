/*
 * Bytes pass through a stdio stream into a uniquely named temporary file, which a rename then puts
 * in the target's place. Open drops any unfinished attempt and starts afresh, Write calls follow,
 * and Commit ends the round. The first failure sets failed_, after which Write refuses data and
 * Commit only cleans up. A non-empty temporary_ means a file is still to be unlinked.
 */
#include "database/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tarn {

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const std::string& what) {
    // errno is read here, so this must run before cleanup calls such as close or unlink can change
    // it.
    if (!failed_) error_ = what + ": " + std::strerror(errno);
    failed_ = true;
}

bool AtomicFile::Open(const std::string& target) {
    Discard();
    failed_ = false;
    error_.clear();
    target_ = target;
    // The temporary file lies in the target's directory so that the final
    // rename stays on one file system and is atomic.
    std::vector<char> name(target.begin(), target.end());
    const char suffix[] = ".tmp-XXXXXX";
    // sizeof counts the terminating NUL, so 12 bytes are added; mkstemp needs it and overwrites
    // the six X's in place.
    name.insert(name.end(), suffix, suffix + sizeof(suffix));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        Fail("cannot create a file beside \"" + target + "\"");
        return false;
    }
    temporary_ = name.data();
    // mkstemp creates the file 0600; give it the usual permissions instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        Fail("cannot open \"" + temporary_ + "\"");
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (file_ == nullptr || failed_) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
        Fail("cannot write \"" + temporary_ + "\"");
        return false;
    }
    return true;
}

bool AtomicFile::Commit() {
    if (file_ == nullptr) return false;
    if (!failed_ && std::fflush(file_) != 0) Fail("cannot write \"" + temporary_ + "\"");
    if (!failed_ && ::fsync(::fileno(file_)) != 0) Fail("cannot sync \"" + temporary_ + "\"");
    // Closed even after a failure, since the stream must be released either way; buffered data can
    // still fail here, so the result counts.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!failed_ && !closed) Fail("cannot close \"" + temporary_ + "\"");
    if (!failed_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail("cannot replace \"" + target_ + "\"");
    }
    if (failed_) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    // The name now belongs to no file of ours, so a later Discard has nothing to unlink.
    temporary_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace tarn
