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
    // Inline: a load takes and gives back thousands of blocks, and the size is mostly known
    // where it is asked for, so the class is worked out while compiling.
    static void* Allocate(std::size_t size) {
        std::size_t sizeClass = SizeClassOf(size);
        if (IsPooled(sizeClass)) {
            FreeBlock*& head = State().heads[sizeClass - 1];
            if (head != nullptr) {
                FreeBlock* block = head;
                head = block->next;
                return block;
            }
        }
        return AllocateFromHeap(size);
    }
    static void Free(void* pointer, std::size_t size) {
        std::size_t sizeClass = SizeClassOf(size);
        if (pointer == nullptr || !IsPooled(sizeClass)) {
            FreeToHeap(pointer);
            return;
        }
        auto* block = static_cast<FreeBlock*>(pointer);
        FreeBlock*& head = State().heads[sizeClass - 1];
        block->next = head;
        head = block;
    }
    // Heap allocations made so far: one a chunk, or one a block too large to be pooled.
    static std::uint64_t HeapAllocations() { return State().heapAllocations; }

    static constexpr std::size_t ClassSize = 16;
    static constexpr std::size_t ClassCount = 64;  // blocks up to 1 KiB are pooled
    static constexpr std::size_t ChunkBytes = 16 * 1024;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Chunks are never given back; their list keeps each one reachable for leak checkers.
    struct Chunk {
        Chunk* next;
    };
    struct MemoryState {
        FreeBlock* heads[ClassCount] = {};
        Chunk* chunks = nullptr;
        std::uint64_t heapAllocations = 0;
    };
    // Constant-initialised, so reading it needs no first-use check.
    static MemoryState& State() {
        static MemoryState state;
        return state;
    }

#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool Pooled = false;
#else
    static constexpr bool Pooled = true;
#endif
#else
    static constexpr bool Pooled = true;
#endif

    static constexpr std::size_t SizeClassOf(std::size_t size) { return (size + ClassSize - 1) / ClassSize; }
    static constexpr bool IsPooled(std::size_t sizeClass) {
        return Pooled && sizeClass > 0 && sizeClass <= ClassCount;
    }
    // A block of a class whose list is empty (after a refill) or one too large to be pooled.
    static void* AllocateFromHeap(std::size_t size);
    static void FreeToHeap(void* pointer);
    static void Refill(std::size_t sizeClass);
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
