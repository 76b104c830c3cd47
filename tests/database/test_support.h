/*
 * Supplies the building blocks for byte-exact database tests. A test chains builder calls to spell
 * out the bytes it expects, then compares them with what a resource really serializes to, or feeds
 * them back through deserialization. Both directions use the database form unless told otherwise.
 * The remaining helpers give a test a private directory, whole-file access and a record of
 * notifications.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "database/bytes/byte_buffer.h"
#include "database/database_notifier.h"
#include "database/records/resource.h"

namespace tarn::test {

using Bytes = std::vector<std::uint8_t>;

// Builds expected stored forms in tests: strings with their NUL, numbers
// little-endian.
class ByteBuilder {
public:
    // Only the low byte is kept, so U8(0x1FF) appends 0xFF.
    ByteBuilder& U8(std::uint32_t v) { return Push(v, 1); }
    ByteBuilder& U16(std::uint32_t v) { return Push(v, 2); }
    ByteBuilder& U32(std::uint32_t v) { return Push(v, 4); }
    ByteBuilder& Str(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        return *this;
    }
    ByteBuilder& Zeros(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    ByteBuilder& Raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& Get() const { return bytes_; }

private:
    ByteBuilder& Push(std::uint32_t v, int n) {
        // The lowest byte goes first: U16(0x1234) appends 0x34, then 0x12, and drops anything
        // above 16 bits.
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes bytes_;
};

using Form = StoredForm;
Bytes Serialized(const Resource& resource, Form form = Form::Database);
bool Deserialized(Resource& resource, const Bytes& bytes, Form form = Form::Database);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// Keeps the messages in the order they came, so a test can compare the whole sequence.
struct RecordingNotifier : DatabaseNotifier {
    void Notify(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

}  // namespace tarn::test
