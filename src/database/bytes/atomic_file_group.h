#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/bytes/atomic_file.h"

namespace tarn {

// Several files replaced together. Each is made on a thread of its own and
// synced to the disk there, so that their writing and their waits on the
// disk overlap. Only when all are durable are they moved into place, one
// after another in the order they were added, each only when it and every
// one before it succeeded; their folders are synced after the moves. So a
// failure leaves in place exactly what writing them one by one would have.
class AtomicFileGroup {
public:
    // Writes the content of one file; false when it cannot be made (the
    // writer keeps its own reason).
    using Writer = std::function<bool(AtomicFile& file)>;

    void Add(std::string target, Writer writer);
    // Writes, syncs and moves the files. Returns how many of them, from the
    // first, are in place: the count of files added when all are.
    std::size_t Commit();
    // Why the file at position failed to be created, written, synced or moved
    // into place; empty when its writer failed or nothing did.
    const std::string& Error(std::size_t position) const;

private:
    struct Member {
        std::string Target;
        Writer Write;
        std::unique_ptr<AtomicFile> File;
        bool Ready = false;
        std::string Error;
    };

    static void Make(Member& member);
    // Syncs the folders of the first count files; the position of the first
    // file whose folder could not be synced, count when all were.
    std::size_t SyncFolders(std::size_t count);

    std::vector<Member> members_;
};

}  // namespace tarn
