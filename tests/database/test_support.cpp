/*
 * Gives the database tests their bridge between resources and raw bytes, in memory and on disk.
 * Resources pass through a byte buffer or reader in the chosen stored form, and file contents are
 * moved whole.
 */
#include "test_support.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "database/bytes/byte_reader.h"

namespace tarn::test {

Bytes Serialized(const Resource& resource, Form form) {
    ByteBuffer buffer;
    resource.SerializeForm(form, buffer);
    return buffer.Bytes();
}

bool Deserialized(Resource& resource, const Bytes& bytes, Form form) {
    ByteReader reader(bytes);
    return resource.DeserializeForm(form, reader);
}

TempDir::TempDir() {
    std::random_device random;
    // The process id and a random number keep test programs that run at the same time out of each
    // other's directories.
    path_ = std::filesystem::temp_directory_path() /
            ("tarn-db-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code the removal does not throw, and an exception leaving a destructor would
    // end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, the same as an empty file.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tarn::test
