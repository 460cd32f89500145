#include "engine/EntityMemory.h"

#include <new>

namespace Engine {

// A new chunk cut into blocks of one class, all put on that class's free list.
void EntityMemory::Refill(std::size_t sizeClass) {
    MemoryState& state = State();
    std::size_t blockBytes = sizeClass * ClassSize;
    std::size_t blocks = ChunkBytes / blockBytes;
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

void* EntityMemory::AllocateFromHeap(std::size_t size) {
    std::size_t sizeClass = SizeClassOf(size);
    if (!IsPooled(sizeClass)) {
        ++State().heapAllocations;
        return ::operator new(size);
    }
    Refill(sizeClass);
    return Allocate(size);
}

void EntityMemory::FreeToHeap(void* pointer) { ::operator delete(pointer); }

}  // namespace Engine
