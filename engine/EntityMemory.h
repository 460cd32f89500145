#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Where scene objects, their components and their lists live: size-classed free lists refilled a chunk of blocks
// at a time, so a load that makes hundreds of objects takes a few chunks from the heap instead
// of one block per object and per component, and a scene loaded again reuses the blocks the
// old one gave back. Memory is kept for the whole process, as the coroutine frames' is.
// Entities are made and freed on the frame thread only. Under AddressSanitizer every block
// comes from the heap, so a use after free is still caught.
class EntityMemory {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* pointer, std::size_t size);
    // Heap allocations made so far: one a chunk, or one a block too large to be pooled.
    static std::uint64_t HeapAllocations();

    static constexpr std::size_t ClassSize = 16;
    static constexpr std::size_t ClassCount = 64;  // blocks up to 1 KiB are pooled
    static constexpr std::size_t ChunkBytes = 16 * 1024;
};

// For the lists an object keeps (its children, components, colliders): small, made with the
// object, so their room comes from the same blocks.
template <class T>
struct EntityAllocator {
    using value_type = T;

    EntityAllocator() = default;
    template <class U>
    EntityAllocator(const EntityAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(EntityMemory::Allocate(count * sizeof(T))); }
    void deallocate(T* pointer, std::size_t count) { EntityMemory::Free(pointer, count * sizeof(T)); }

    template <class U>
    bool operator==(const EntityAllocator<U>&) const {
        return true;
    }
};

template <class T>
using EntityVector = std::vector<T, EntityAllocator<T>>;

}  // namespace Engine
