#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Owned byte array of fixed capacity that stored forms are appended to,
// little-endian. An append that does not fit appends nothing and marks the
// buffer as overflowed, so a writer can refuse to store a partial record.
class ByteBuffer {
public:
    // One record of the database, client and server files.
    static constexpr std::size_t kRecordCapacity = 1048576;
    // The update list of an export.
    static constexpr std::size_t kUpdateListCapacity = 102400;

    // The storage is not cleared: only the Length bytes written are ever read.
    explicit ByteBuffer(std::size_t capacity = kRecordCapacity)
        : data_(new std::uint8_t[capacity]), capacity_(capacity) {}
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    std::size_t Length() const { return length_; }
    std::size_t Capacity() const { return capacity_; }
    const std::uint8_t* Data() const { return data_.get(); }
    bool Empty() const { return length_ == 0; }
    // True when some append since the last Reset did not fit.
    bool Overflowed() const { return overflowed_; }
    // Empties the buffer and keeps its capacity.
    void Reset() {
        length_ = 0;
        overflowed_ = false;
    }
    std::vector<std::uint8_t> Bytes() const {
        return std::vector<std::uint8_t>(data_.get(), data_.get() + length_);
    }

    ByteBuffer& Append(const void* source, std::size_t n) {
        if (n <= capacity_ - length_) {
            if (n != 0) std::memcpy(data_.get() + length_, source, n);
            length_ += n;
        } else {
            overflowed_ = true;
        }
        return *this;
    }
    // Room for n more bytes at the end, counted in Length; null (and the
    // buffer marked overflowed) when they do not fit.
    std::uint8_t* Extend(std::size_t n) {
        if (n > capacity_ - length_) {
            overflowed_ = true;
            return nullptr;
        }
        std::uint8_t* p = data_.get() + length_;
        length_ += n;
        return p;
    }
    // Keeps only the first n bytes (n at most Length); for a caller that
    // Extended by more than it then filled.
    void Truncate(std::size_t n) {
        if (n < length_) length_ = n;
    }
    // Removes the first n bytes (all when n is at least Length) and moves the
    // rest to the start, as a stream reader does with what it has consumed.
    void DropFront(std::size_t n) {
        if (n >= length_) {
            length_ = 0;
            return;
        }
        if (n == 0) return;
        std::memmove(data_.get(), data_.get() + n, length_ - n);
        length_ -= n;
    }
    ByteBuffer& Append(const std::vector<std::uint8_t>& bytes) {
        return Append(bytes.data(), bytes.size());
    }
    ByteBuffer& AppendU8(std::uint32_t value) {
        const std::uint8_t byte = static_cast<std::uint8_t>(value);
        return Append(&byte, 1);
    }
    ByteBuffer& AppendU16(std::uint32_t value) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                                       static_cast<std::uint8_t>(value >> 8)};
        return Append(bytes, 2);
    }
    ByteBuffer& AppendU32(std::uint32_t value) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        return Append(bytes, 4);
    }
    ByteBuffer& AppendI32(std::int32_t value) {
        return AppendU32(static_cast<std::uint32_t>(value));
    }
    // The characters and a NUL. A text holding a NUL is cut there, since the
    // stored form could not tell it from the terminator.
    ByteBuffer& AppendString(std::string_view text) {
        const std::size_t nul = text.find('\0');
        if (nul != std::string_view::npos) text = text.substr(0, nul);
        if (text.size() + 1 > capacity_ - length_) {
            overflowed_ = true;
            return *this;
        }
        Append(text.data(), text.size());
        return AppendU8(0);
    }
    // An absent text appends a single NUL (an empty string).
    ByteBuffer& AppendString(const std::optional<std::string>& text) {
        return text ? AppendString(std::string_view(*text)) : AppendU8(0);
    }
    ByteBuffer& AppendString(const char* text) {
        return text ? AppendString(std::string_view(text)) : AppendU8(0);
    }
    ByteBuffer& AppendString(const std::string& text) {
        return AppendString(std::string_view(text));
    }
    ByteBuffer& AppendBuffer(const ByteBuffer& other) {
        return Append(other.Data(), other.Length());
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
    bool overflowed_ = false;
};

}  // namespace tarn
