#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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
    // Flushes, syncs, closes and renames over the target.
    bool Commit();
    // Removes the temporary file without touching the target.
    void Discard();

    // The reason of the first failure, for messages.
    const std::string& Error() const { return error_; }

private:
    void Fail(const std::string& what);

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    bool failed_ = false;
    std::string error_;
};

}  // namespace tarn
