/*
 * Holds an exclusive flock on a directory for as long as the object lives; the constructor may
 * block until another program lets go. Held directories are noted in a process-wide list, which
 * later constructors check and the destructor clears. A failed or nested lock leaves fd_ at -1,
 * and the destructor then does nothing.
 */
#include "scripting/build/build_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace tarn {

namespace {

// The directories whose lock this program holds now (device and inode).
std::vector<std::pair<dev_t, ino_t>>& HeldDirectories() {
    static std::vector<std::pair<dev_t, ino_t>> held;
    return held;
}

}  // namespace

BuildDirectoryLock::BuildDirectoryLock(const std::filesystem::path& directory) {
    const std::string name = directory.empty() ? std::string(".") : directory.string();
    // Close-on-exec keeps programs started meanwhile from inheriting the descriptor, and with it
    // the lock.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return;
    }
    auto& held = HeldDirectories();
    const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
    // Each open has its own flock, so waiting here would block this program on itself. Device and
    // inode match even when the paths are spelled differently.
    if (std::find(held.begin(), held.end(), key) != held.end()) {
        ::close(fd);
        return;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    held.push_back(key);
}

BuildDirectoryLock::~BuildDirectoryLock() {
    if (fd_ < 0) return;
    auto& held = HeldDirectories();
    const auto it = std::find(held.begin(), held.end(), std::make_pair(device_, inode_));
    if (it != held.end()) held.erase(it);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace tarn
