#include "scripting/machine/script_heap.h"

namespace tarn {

std::optional<std::uint32_t> ScriptHeap::Allocate(std::uint32_t bytes) {
    // Keep blocks dword-aligned, as a C runtime heap would.
    const std::uint64_t rounded = (static_cast<std::uint64_t>(bytes) + 3u) & ~std::uint64_t{3};
    if (rounded > size_ - used_) return std::nullopt;
    const std::uint32_t address = base_ + used_;
    used_ += static_cast<std::uint32_t>(rounded);
    return address;
}

}  // namespace tarn
