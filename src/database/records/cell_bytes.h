#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

namespace tarn {

// The attribute data of a map cell: 0 to 255 bytes, owned. A map holds 2500
// cells with two of these each, so it is one pointer wide (the length lives
// in the first byte of the allocation) to keep the grid compact; the grid's
// size is what loading, saving and checking a map mostly cost. Longer input
// is cut at 255 bytes, the most the stored forms can carry.
class CellBytes {
public:
    static constexpr std::size_t kMaxSize = 255;

    CellBytes() = default;
    CellBytes(std::initializer_list<std::uint8_t> bytes) { assign(bytes.begin(), bytes.end()); }
    CellBytes(const std::vector<std::uint8_t>& bytes) {
        assign(bytes.begin(), bytes.end());
    }  // NOLINT: a drop-in for a byte vector
    CellBytes& operator=(const std::vector<std::uint8_t>& bytes) {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    CellBytes(const CellBytes& other) { assign(other.begin(), other.end()); }
    CellBytes& operator=(const CellBytes& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    CellBytes(CellBytes&&) noexcept = default;
    CellBytes& operator=(CellBytes&&) noexcept = default;
    CellBytes& operator=(std::initializer_list<std::uint8_t> bytes) {
        assign(bytes.begin(), bytes.end());
        return *this;
    }

    std::size_t size() const { return block_ ? block_[0] : 0; }
    bool empty() const { return !block_; }
    const std::uint8_t* data() const { return block_ ? block_.get() + 1 : nullptr; }
    std::uint8_t* data() { return block_ ? block_.get() + 1 : nullptr; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size(); }
    std::uint8_t operator[](std::size_t i) const { return block_[i + 1]; }
    std::uint8_t& operator[](std::size_t i) { return block_[i + 1]; }

    void clear() { block_.reset(); }
    // Replaces the content by [first, last), cut at 255 bytes.
    template <typename It>
    void assign(It first, It last) {
        std::uint8_t staged[kMaxSize];
        std::size_t n = 0;
        for (; first != last && n < kMaxSize; ++first)
            staged[n++] = static_cast<std::uint8_t>(*first);
        SetBytes(staged, n);
    }
    void assign(const std::uint8_t* bytes, std::size_t n) {
        SetBytes(bytes, std::min(n, kMaxSize));
    }
    // Appends [first, last) (up to the 255-byte limit).
    template <typename It>
    void append(It first, It last) {
        std::vector<std::uint8_t> joined(begin(), end());
        joined.insert(joined.end(), first, last);
        assign(joined.begin(), joined.end());
    }
    void push_back(std::uint8_t byte) { append(&byte, &byte + 1); }

    std::vector<std::uint8_t> ToVector() const { return std::vector<std::uint8_t>(begin(), end()); }

    friend bool operator==(const CellBytes& a, const CellBytes& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const CellBytes& a, const std::vector<std::uint8_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend std::ostream& operator<<(std::ostream& out, const CellBytes& bytes) {
        out << '{';
        for (std::size_t i = 0; i < bytes.size(); ++i) out << (i ? ", " : "") << int(bytes[i]);
        return out << '}';
    }

private:
    void SetBytes(const std::uint8_t* bytes, std::size_t n) {
        if (n == 0) {
            block_.reset();
            return;
        }
        std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[n + 1]);
        block[0] = static_cast<std::uint8_t>(n);
        std::memcpy(block.get() + 1, bytes, n);
        block_ = std::move(block);
    }

    std::unique_ptr<std::uint8_t[]> block_;
};

}  // namespace tarn
