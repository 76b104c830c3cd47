#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

// One open folder of a split dump. Everything below the dump's own directory
// is reached from an open descriptor and never through a symbolic link, so
// no entry of a dump can lead outside it, whatever was put in its place.
class DumpFolder {
public:
    enum class EntryKind { File, Folder, Link, Other };
    struct Entry {
        std::string Name;
        EntryKind Kind;
    };

    DumpFolder() = default;
    ~DumpFolder();
    DumpFolder(const DumpFolder&) = delete;
    DumpFolder& operator=(const DumpFolder&) = delete;
    DumpFolder(DumpFolder&& other) noexcept;
    DumpFolder& operator=(DumpFolder&& other) noexcept;

    // Opens the dump's own directory (the designer named it: a link to it is
    // followed). False with problem set.
    bool Open(const std::filesystem::path& directory, std::string& problem);
    // Opens the folder name inside this one; a link in its place is refused.
    bool OpenFolder(const std::string& name, DumpFolder& folder, std::string& problem) const;
    // Reads the regular file name inside this folder; a link, FIFO, device or
    // folder in its place is refused.
    bool ReadFile(const std::string& name, std::string& text, std::string& problem) const;
    // Every entry but "." and "..", sorted by name.
    bool List(std::vector<Entry>& entries, std::string& problem) const;

    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tarn
