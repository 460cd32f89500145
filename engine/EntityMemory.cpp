#include "engine/EntityMemory.h"

#include <new>

namespace Engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// Chunks are never given back; their list keeps each one reachable for leak checkers.
struct Chunk {
    Chunk* next;
};

struct MemoryState {
    FreeBlock* heads[EntityMemory::ClassCount] = {};
    Chunk* chunks = nullptr;
    std::uint64_t heapAllocations = 0;
};

MemoryState& State() {
    static MemoryState state;
    return state;
}

// A new chunk cut into blocks of one class, all put on that class's free list.
void Refill(MemoryState& state, std::size_t sizeClass) {
    std::size_t blockBytes = sizeClass * EntityMemory::ClassSize;
    std::size_t blocks = EntityMemory::ChunkBytes / blockBytes;
    blocks = blocks < 4 ? 4 : blocks;
    // The chunk's header takes one block's room, so blocks keep the heap's alignment.
    auto* bytes = static_cast<unsigned char*>(::operator new(blockBytes * (blocks + 1)));
    ++state.heapAllocations;
    auto* chunk = reinterpret_cast<Chunk*>(bytes);
    chunk->next = state.chunks;
    state.chunks = chunk;
    FreeBlock*& head = state.heads[sizeClass - 1];
    for (std::size_t i = blocks; i >= 1; --i) {
        auto* block = reinterpret_cast<FreeBlock*>(bytes + i * blockBytes);
        block->next = head;
        head = block;
    }
}

std::size_t SizeClassOf(std::size_t size) { return (size + EntityMemory::ClassSize - 1) / EntityMemory::ClassSize; }

bool IsPooled(std::size_t sizeClass) { return Pooled && sizeClass > 0 && sizeClass <= EntityMemory::ClassCount; }

}  // namespace

void* EntityMemory::Allocate(std::size_t size) {
    std::size_t sizeClass = SizeClassOf(size);
    MemoryState& state = State();
    if (!IsPooled(sizeClass)) {
        ++state.heapAllocations;
        return ::operator new(size);
    }
    if (state.heads[sizeClass - 1] == nullptr) {
        Refill(state, sizeClass);
    }
    FreeBlock*& head = state.heads[sizeClass - 1];
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void EntityMemory::Free(void* pointer, std::size_t size) {
    if (pointer == nullptr) {
        return;
    }
    std::size_t sizeClass = SizeClassOf(size);
    if (!IsPooled(sizeClass)) {
        ::operator delete(pointer);
        return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    FreeBlock*& head = State().heads[sizeClass - 1];
    block->next = head;
    head = block;
}

std::uint64_t EntityMemory::HeapAllocations() { return State().heapAllocations; }

}  // namespace Engine
