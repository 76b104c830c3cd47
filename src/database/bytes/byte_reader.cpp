/*
 * Copies variable-length runs out of the borrowed bytes, moving the cursor only when a run fits
 * whole; position_ stays at or below size_, so the subtractions cannot wrap.
 */
#include "database/bytes/byte_reader.h"

namespace tarn {

ByteReader& ByteReader::ReadBytes(std::vector<std::uint8_t>& destination, std::size_t n) {
    if (n <= size_ - position_) {
        destination.assign(data_ + position_, data_ + position_ + n);
        position_ += n;
    } else {
        destination.clear();
    }
    return *this;
}

std::size_t ByteReader::StringLength() const {
    const std::size_t remaining = size_ - position_;
    if (remaining == 0) return 0;
    const void* nul = std::memchr(data_ + position_, 0, remaining);
    if (nul == nullptr) return remaining;
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (data_ + position_));
}

ByteReader& ByteReader::ReadString(std::string& destination) {
    const std::size_t length = StringLength();
    // With "ab" and a NUL left, length is 2 and 3 <= 3 passes; with "abc" and no NUL, length is 3
    // and 4 <= 3 fails.
    if (length + 1 <= size_ - position_) {
        destination.assign(reinterpret_cast<const char*>(data_ + position_), length);
        position_ += length + 1;
    } else {
        destination.clear();
    }
    return *this;
}

bool ByteReader::ReadStringWithin(std::string& destination, std::size_t limit) {
    // Refusing here leaves both destination and position untouched.
    if (StringLength() > limit) return false;
    ReadString(destination);
    return true;
}

}  // namespace tarn
