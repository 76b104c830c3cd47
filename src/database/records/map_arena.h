#pragma once

#include <cstddef>

namespace tarn {

// Where maps live: slots of one size cut from large blocks that ask the
// kernel for huge pages. A loaded database is mostly maps, about 50 KiB
// each; with 4 KiB pages, faulting their memory in costs more than reading
// the file. A block goes back to the system when its last map is deleted.
// Other sizes (a class derived from a map) come from the ordinary heap.
class MapArena {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* slot, std::size_t size) noexcept;
};

}  // namespace tarn
