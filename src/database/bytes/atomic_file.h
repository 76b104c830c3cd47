#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

// Writes a file through a temporary file beside it, moved into place only by
// Commit after every byte was written and flushed to the disk. Until then, and
// whenever any step fails, the previous file stays as it was.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // discards an uncommitted temporary file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for target. False when it cannot be created.
    bool Open(const std::string& target);
    // False once any write has failed; later writes do nothing.
    bool Write(const void* data, std::size_t size);
    // Writes what is pending, syncs, closes and renames over the target.
    bool Commit() { return Prepare() && Publish(); }
    // Commit in two steps, so that several files can be made durable at once
    // and only then moved into place: Prepare writes what is pending, syncs
    // and closes; Publish renames over the target. A failed step removes the
    // temporary file.
    bool Prepare();
    bool Publish();
    // The file the rename replaces (the path given to Open, links followed).
    const std::string& Target() const { return target_; }
    // Removes the temporary file without touching the target.
    void Discard();

    // The reason of the first failure, for messages.
    const std::string& Error() const { return error_; }

private:
    // The file system's cost is per write call far more than per byte, so
    // small records are gathered and written in large blocks.
    static constexpr std::size_t kBlockSize = 1 << 20;
    // Written bytes handed to the disk at a time, ahead of the final sync.
    static constexpr std::size_t kWritebackStretch = 8 << 20;

    void Fail(const std::string& what);
    bool WriteOut(const std::uint8_t* data, std::size_t size);
    bool FlushPending();

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    std::vector<std::uint8_t> pending_;
    std::size_t written_ = 0;  // bytes written to the temporary file
    std::size_t queued_ = 0;   // of those, bytes whose writeback was started
    bool failed_ = false;
    bool prepared_ = false;
    std::string error_;
};

}  // namespace tarn
