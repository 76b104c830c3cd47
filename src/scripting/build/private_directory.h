#pragma once

#include <filesystem>

namespace tarn {

// A fresh directory of its own under the system's temporary directory, for
// the temporary files of one build; removed with everything in it at the end.
class PrivateDirectory {
public:
    PrivateDirectory();
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    // Empty when no directory could be made.
    const std::filesystem::path& Path() const { return path_; }
    bool Valid() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace tarn
