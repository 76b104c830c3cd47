#include "database/bytes/atomic_file_group.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace tarn {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The folder's own entry list is what a rename changed; syncing it makes the
// move survive a crash as the file's sync made its content.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

}  // namespace

void AtomicFileGroup::Add(std::string target, Writer writer) {
    Member member;
    member.Target = std::move(target);
    member.Write = std::move(writer);
    member.File = std::make_unique<AtomicFile>();
    members_.push_back(std::move(member));
}

void AtomicFileGroup::Make(Member& member) {
    AtomicFile& file = *member.File;
    if (!file.Open(member.Target)) {
        member.Error = file.Error();
        return;
    }
    if (!member.Write(file)) {
        // A failed write names its reason; a writer that refused keeps its own.
        member.Error = file.Error();
        file.Discard();
        return;
    }
    if (!file.Prepare()) {
        member.Error = file.Error();
        return;
    }
    member.Ready = true;
}

std::size_t AtomicFileGroup::Commit() {
    // The first file is made here, the others on threads beside it; a thread
    // that cannot be started leaves its file to be made here afterwards.
    std::vector<std::thread> threads;
    std::vector<Member*> here;
    for (std::size_t i = 1; i < members_.size(); ++i) {
        Member* member = &members_[i];
        try {
            threads.emplace_back([member] { Make(*member); });
        } catch (const std::system_error&) {
            here.push_back(member);
        }
    }
    if (!members_.empty()) Make(members_.front());
    for (Member* member : here) Make(*member);
    for (std::thread& thread : threads) thread.join();

    std::size_t placed = 0;
    while (placed < members_.size()) {
        Member& member = members_[placed];
        if (!member.Ready) break;
        if (!member.File->Publish()) {
            member.Error = member.File->Error();
            break;
        }
        ++placed;
    }
    // What was not moved into place is removed.
    for (std::size_t i = placed; i < members_.size(); ++i) members_[i].File->Discard();
    return SyncFolders(placed);
}

std::size_t AtomicFileGroup::SyncFolders(std::size_t count) {
    std::set<std::string> synced;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string folder = FolderOf(members_[i].File->Target());
        if (!synced.insert(folder).second) continue;
        if (!SyncFolder(folder)) {
            members_[i].Error =
                "cannot sync the folder \"" + folder + "\": " + std::strerror(errno);
            return i;
        }
    }
    return count;
}

const std::string& AtomicFileGroup::Error(std::size_t position) const {
    return members_[position].Error;
}

}  // namespace tarn
