/*
 * Creates a uniquely named directory on construction and deletes its whole tree on destruction; an
 * empty path means that creation failed.
 */
#include "scripting/build/private_directory.h"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <vector>

namespace tarn {

PrivateDirectory::PrivateDirectory() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "tarn-build-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
}

PrivateDirectory::~PrivateDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tarn
