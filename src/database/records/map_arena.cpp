#include "database/records/map_arena.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace tarn {
namespace {

// Aligned to its own size, so a slot finds its block by masking its address.
constexpr std::size_t kBlockBytes = std::size_t{8} << 20;

// Under AddressSanitizer every slot is followed by a poisoned gap and free
// memory stays poisoned, so a write past a map's end or into a deleted map is
// caught as it would be on the ordinary heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kRedZoneBytes = 64;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kRedZoneBytes = 64;
#else
constexpr std::size_t kRedZoneBytes = 0;
#endif
#else
constexpr std::size_t kRedZoneBytes = 0;
#endif

struct Block {
    std::uint8_t* Base = nullptr;
    std::size_t Used = 0;  // bytes handed out from the start, free or not
    std::size_t Live = 0;  // slots in use
    void* Free = nullptr;  // freed slots, each holding the next one's address
};

struct Arena {
    std::mutex Mutex;
    std::size_t SlotBytes = 0;  // the size of the first allocation
    std::unordered_map<std::uintptr_t, Block> Blocks;
    Block* Open = nullptr;  // the block last allocated from

    bool HasRoom(const Block& block) const {
        return block.Free != nullptr || block.Used + SlotBytes <= kBlockBytes;
    }
    void* Take(Block& block, std::size_t size) {
        ++block.Live;
        void* slot = block.Free;
        if (slot != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(void*));
            block.Free = *static_cast<void**>(slot);
        } else {
            slot = block.Base + block.Used;
            block.Used += SlotBytes;
        }
        ASAN_UNPOISON_MEMORY_REGION(slot, size);
        return slot;
    }
};

// Never destroyed: maps held in static objects may be deleted after it.
Arena& TheArena() {
    static Arena* arena = new Arena;
    return *arena;
}

}  // namespace

void* MapArena::Allocate(std::size_t size) {
    Arena& arena = TheArena();
    std::lock_guard<std::mutex> lock(arena.Mutex);
    if (arena.SlotBytes == 0) arena.SlotBytes = (size + 15) / 16 * 16 + kRedZoneBytes;
    if (size + kRedZoneBytes > arena.SlotBytes || arena.SlotBytes > kBlockBytes / 4)
        return ::operator new(size);
    if (arena.Open != nullptr && arena.HasRoom(*arena.Open)) return arena.Take(*arena.Open, size);
    for (auto& [base, block] : arena.Blocks) {
        if (arena.HasRoom(block)) {
            arena.Open = &block;
            return arena.Take(block, size);
        }
    }
    auto* base = static_cast<std::uint8_t*>(std::aligned_alloc(kBlockBytes, kBlockBytes));
    if (base == nullptr) throw std::bad_alloc();
    // A hint only: without huge pages the block works the same, just slower.
    madvise(base, kBlockBytes, MADV_HUGEPAGE);
    ASAN_POISON_MEMORY_REGION(base, kBlockBytes);
    Block& block = arena.Blocks[reinterpret_cast<std::uintptr_t>(base)];
    block.Base = base;
    arena.Open = &block;
    return arena.Take(block, size);
}

void MapArena::Release(void* slot, std::size_t size) noexcept {
    if (slot == nullptr) return;
    Arena& arena = TheArena();
    std::lock_guard<std::mutex> lock(arena.Mutex);
    if (size + kRedZoneBytes > arena.SlotBytes || arena.SlotBytes > kBlockBytes / 4) {
        ::operator delete(slot);
        return;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockBytes - 1);
    const auto found = arena.Blocks.find(base);
    if (found == arena.Blocks.end()) return;
    Block& block = found->second;
    if (--block.Live == 0) {
        if (arena.Open == &block) arena.Open = nullptr;
        ASAN_UNPOISON_MEMORY_REGION(block.Base, kBlockBytes);
        std::free(block.Base);
        arena.Blocks.erase(found);
        return;
    }
    ASAN_POISON_MEMORY_REGION(slot, size);
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(void*));
    *static_cast<void**>(slot) = block.Free;
    ASAN_POISON_MEMORY_REGION(slot, sizeof(void*));
    block.Free = slot;
}

}  // namespace tarn
