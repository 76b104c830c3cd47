/*
 * Reaches the folders and files of a dump through POSIX descriptors: Open gets the first from a
 * path, and OpenFolder, ReadFile and List then work relative to the one held, so a folder must be
 * open before they are used. Each DumpFolder owns its descriptor and closes it; moving hands it
 * over.
 */
#include "database/text/dump_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "database/media/regular_file.h"

namespace tarn {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

DumpFolder::~DumpFolder() {
    if (fd_ >= 0) ::close(fd_);
}

DumpFolder::DumpFolder(DumpFolder&& other) noexcept : fd_(other.fd_) {
    // With -1 here the source's destructor closes nothing; otherwise both objects would close one
    // descriptor.
    other.fd_ = -1;
}

DumpFolder& DumpFolder::operator=(DumpFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool DumpFolder::Open(const std::filesystem::path& directory, std::string& problem) {
    // Opened before the old descriptor is released, so a failed Open leaves this folder as it was.
    const int fd = ::open(directory.c_str(), kFolderFlags);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    *this = DumpFolder();
    fd_ = fd;
    return true;
}

bool DumpFolder::OpenFolder(const std::string& name, DumpFolder& folder,
                            std::string& problem) const {
    const int fd = ::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0) {
        // The error number for a refused link does not say that it was a link, so the entry itself
        // is examined.
        struct stat info {};
        const bool link =
            ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        problem = link ? "a symbolic link, not a folder" : std::strerror(errno);
        return false;
    }
    folder = DumpFolder();
    folder.fd_ = fd;
    return true;
}

bool DumpFolder::ReadFile(const std::string& name, std::string& text, std::string& problem) const {
    RegularFile file;
    std::vector<std::uint8_t> bytes;
    if (!file.OpenAt(fd_, name) || !file.ReadAll(bytes)) {
        problem = file.Problem();
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Opens "." anew because a dup would share the read position, and a second List would start where
// the first one ended.
bool DumpFolder::List(std::vector<Entry>& entries, std::string& problem) const {
    entries.clear();
    // fdopendir takes the descriptor it is given: hand it a copy of ours.
    const int copy = ::openat(fd_, ".", kFolderFlags);
    if (copy < 0) {
        problem = std::strerror(errno);
        return false;
    }
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy));
    if (!dir) {
        // A failed fdopendir leaves the copy ours to close; the message is taken first, as close
        // may change errno.
        problem = std::strerror(errno);
        ::close(copy);
        return false;
    }
    // readdir returns null both at the end and on an error; only an errno cleared before each call
    // tells them apart.
    errno = 0;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        EntryKind kind = EntryKind::Other;
        // An entry that cannot be examined, perhaps just removed, is still listed, as Other.
        if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(info.st_mode))
                kind = EntryKind::File;
            else if (S_ISDIR(info.st_mode))
                kind = EntryKind::Folder;
            else if (S_ISLNK(info.st_mode))
                kind = EntryKind::Link;
        }
        entries.push_back({name, kind});
        errno = 0;
    }
    if (errno != 0) {
        problem = std::strerror(errno);
        return false;
    }
    // readdir's order depends on the file system; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
    return true;
}

}  // namespace tarn
