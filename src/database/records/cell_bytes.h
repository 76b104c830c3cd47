#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

namespace tarn {

// The attribute data of a map cell: 0 to 255 bytes, owned. Eight bytes with
// no alignment of its own, so a map's tables of cell data (cell_data_table.h)
// stay small and most data needs no allocation:
//   - all zero: empty, the common case, with nothing allocated;
//   - first byte odd: up to 7 bytes held in place, the length in the first
//     byte's upper bits;
//   - otherwise: a pointer to a block whose first byte is the length (a
//     block from operator new is aligned, so its lowest bit is 0).
// Longer input is cut at 255 bytes, the most the stored forms can carry.
class CellBytes {
public:
    static constexpr std::size_t kMaxSize = 255;
    static constexpr std::size_t kInlineSize = 7;

    CellBytes() = default;
    CellBytes(std::initializer_list<std::uint8_t> bytes) { assign(bytes.begin(), bytes.end()); }
    CellBytes(const std::vector<std::uint8_t>& bytes) {
        assign(bytes.begin(), bytes.end());
    }  // NOLINT: a drop-in for a byte vector
    CellBytes& operator=(const std::vector<std::uint8_t>& bytes) {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    CellBytes(const CellBytes& other) {
        if (other.Heap()) {
            SetBytes(other.data(), other.size());
        } else {
            std::memcpy(raw_, other.raw_, sizeof raw_);
        }
    }
    CellBytes& operator=(const CellBytes& other) {
        if (this != &other) {
            if (other.Heap()) {
                SetBytes(other.data(), other.size());
            } else {
                Release();
                std::memcpy(raw_, other.raw_, sizeof raw_);
            }
        }
        return *this;
    }
    CellBytes(CellBytes&& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        std::memset(other.raw_, 0, sizeof raw_);
    }
    CellBytes& operator=(CellBytes&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(raw_, other.raw_, sizeof raw_);
            std::memset(other.raw_, 0, sizeof raw_);
        }
        return *this;
    }
    CellBytes& operator=(std::initializer_list<std::uint8_t> bytes) {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    ~CellBytes() { Release(); }

    std::size_t size() const {
        if (Inline()) return raw_[0] >> 1;
        const std::uint8_t* block = Block();
        return block ? block[0] : 0;
    }
    bool empty() const { return size() == 0; }
    const std::uint8_t* data() const {
        if (Inline()) return raw_ + 1;
        const std::uint8_t* block = Block();
        return block ? block + 1 : nullptr;
    }
    std::uint8_t* data() { return const_cast<std::uint8_t*>(std::as_const(*this).data()); }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size(); }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }
    std::uint8_t& operator[](std::size_t i) { return data()[i]; }

    void clear() {
        Release();
        std::memset(raw_, 0, sizeof raw_);
    }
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
    static_assert(sizeof(std::uint8_t*) == 8 && std::endian::native == std::endian::little,
                  "the pointer's lowest byte must come first");

    bool Inline() const { return (raw_[0] & 1) != 0; }
    bool Heap() const { return !Inline() && Block() != nullptr; }
    std::uint8_t* Block() const {
        std::uint8_t* block;
        std::memcpy(&block, raw_, sizeof block);
        return block;
    }
    void Release() {
        if (Heap()) ::operator delete(Block());
    }
    void SetBytes(const std::uint8_t* bytes, std::size_t n) {
        if (n <= kInlineSize) {
            // bytes may point into this object's own inline bytes.
            std::uint8_t staged[sizeof raw_] = {};
            if (n != 0) {
                staged[0] = static_cast<std::uint8_t>(n << 1 | 1);
                std::memcpy(staged + 1, bytes, n);
            }
            Release();
            std::memcpy(raw_, staged, sizeof raw_);
            return;
        }
        auto* block = static_cast<std::uint8_t*>(::operator new(n + 1));
        block[0] = static_cast<std::uint8_t>(n);
        std::memcpy(block + 1, bytes, n);
        Release();
        std::memcpy(raw_, &block, sizeof block);
    }

    std::uint8_t raw_[8] = {};
};

static_assert(sizeof(CellBytes) == 8 && alignof(CellBytes) == 1);

}  // namespace tarn
