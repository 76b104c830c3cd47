#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tarn {

// Bounded little-endian cursor over bytes it does not own. A read that would
// pass the end copies nothing and leaves the position where it is, so a
// damaged record can never make a reader step outside its payload.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes)
        : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - position_; }
    const std::uint8_t* Data() const { return data_; }

    ByteReader& ReadBytes(void* destination, std::size_t n) {
        if (n <= size_ - position_) {
            if (n != 0) std::memcpy(destination, data_ + position_, n);
            position_ += n;
        }
        return *this;
    }
    // Like ReadBytes, into a vector resized to n; the vector is left empty
    // when the bytes are not there.
    ByteReader& ReadBytes(std::vector<std::uint8_t>& destination, std::size_t n);

    // Pointer to the next n bytes, skipping them; null (position kept) when
    // fewer remain. For readers that decode a fixed run of fields at once.
    const std::uint8_t* Take(std::size_t n) {
        if (n > size_ - position_) return nullptr;
        const std::uint8_t* p = data_ + position_;
        position_ += n;
        return p;
    }

    ByteReader& ReadU8(std::uint8_t& destination) { return ReadBytes(&destination, 1); }
    ByteReader& ReadU16(std::uint16_t& destination);
    ByteReader& ReadU32(std::uint32_t& destination);
    ByteReader& ReadI32(std::int32_t& destination);

    // Bytes from the position up to the next NUL, not counting it; never
    // scans past the end (without a NUL: the number of remaining bytes).
    std::size_t StringLength() const;
    // Reads StringLength() + 1 bytes (the characters and the NUL). When the
    // NUL is missing nothing is read and the destination is left empty.
    ByteReader& ReadString(std::string& destination);
    // What every record reader does: false when the string is longer than
    // limit characters, otherwise ReadString and true.
    bool ReadStringWithin(std::string& destination, std::size_t limit);

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
};

inline ByteReader& ByteReader::ReadU16(std::uint16_t& destination) {
    if (size_ - position_ >= 2) {
        destination = static_cast<std::uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
        position_ += 2;
    }
    return *this;
}

inline ByteReader& ByteReader::ReadU32(std::uint32_t& destination) {
    if (size_ - position_ >= 4) {
        const std::uint8_t* p = data_ + position_;
        destination = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                      (static_cast<std::uint32_t>(p[2]) << 16) |
                      (static_cast<std::uint32_t>(p[3]) << 24);
        position_ += 4;
    }
    return *this;
}

inline ByteReader& ByteReader::ReadI32(std::int32_t& destination) {
    std::uint32_t value = static_cast<std::uint32_t>(destination);
    ReadU32(value);
    destination = static_cast<std::int32_t>(value);
    return *this;
}

}  // namespace tarn
