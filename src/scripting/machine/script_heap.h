#pragma once

#include <cstdint>
#include <optional>

namespace tarn {

// Address bookkeeping of the emulated heap that holds strings passed into
// script code and returned by host functions. Blocks are never freed while the
// machine lives: script code may keep any string in a global variable.
class ScriptHeap {
public:
    ScriptHeap(std::uint32_t base, std::uint32_t size) : base_(base), size_(size) {}

    // Address of a new block of the given size, or none when the heap is full.
    std::optional<std::uint32_t> Allocate(std::uint32_t bytes);

    std::uint32_t Base() const { return base_; }
    std::uint32_t Size() const { return size_; }
    std::uint32_t Used() const { return used_; }

private:
    std::uint32_t base_;
    std::uint32_t size_;
    std::uint32_t used_ = 0;
};

}  // namespace tarn
