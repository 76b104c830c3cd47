#pragma once

#include <sys/types.h>

#include <filesystem>

namespace tarn {

// Keeps the builds that share a directory one at a time. The build's files
// have fixed names ("temp.bas", "temp.bin", ...), so two builds there at once,
// from two programs, would read each other's files. The lock is an advisory
// flock on the directory itself: no extra file is left behind, and it goes
// when the program ends, however it ends. A second build waits until the
// first has released it, which it does only after deleting its last file.
//
// A build nested inside another one of this program in the same directory
// (the editor's frames run during a build) does not wait for itself; it goes
// ahead as before. Where no lock can be taken (a file system without flock,
// a directory that cannot be opened) the build goes ahead unlocked too, and
// fails there as it would have.
class BuildDirectoryLock {
public:
    explicit BuildDirectoryLock(const std::filesystem::path& directory);
    ~BuildDirectoryLock();
    BuildDirectoryLock(const BuildDirectoryLock&) = delete;
    BuildDirectoryLock& operator=(const BuildDirectoryLock&) = delete;

    // True while this object holds the directory's lock.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace tarn
