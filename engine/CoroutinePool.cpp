/*
 * Hands out coroutine frames from one free list per 64-byte size class and takes them back for
 * reuse. Allocate pops a block or goes to the heap when the list is empty; Free pushes it back,
 * finding the list from the size alone, so it must be given the size that was allocated. The lists
 * have no lock, so calls must not overlap across threads.
 */
#include "engine/CoroutinePool.h"

#include <new>

namespace Engine {

namespace {
// Written into the free block's own memory, so the lists need no storage per block.
struct FreeNode {
    FreeNode* next;
};

struct PoolState {
    // Class n sits at index n - 1, so the array lengths must match ClassCount.
    FreeNode* heads[64] = {};
    std::size_t freeCounts[64] = {};
    std::size_t lastClass = 0;
    std::uint64_t heapAllocations = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}
}  // namespace

void* CoroutinePool::Allocate(std::size_t size) {
    // Rounds up: 100 bytes gives class 2, a 128-byte block.
    std::size_t sizeClass = (size + ClassSize - 1) / ClassSize;
    PoolState& state = State();
    if (sizeClass == 0 || sizeClass > ClassCount) {
        // Class 0 marks an unpooled frame, for which FreeLikeLast reports 0.
        state.lastClass = 0;
        ++state.heapAllocations;
        return ::operator new(size);
    }
    state.lastClass = sizeClass;
    FreeNode*& head = state.heads[sizeClass - 1];
    if (head != nullptr) {
        FreeNode* node = head;
        head = node->next;
        --state.freeCounts[sizeClass - 1];
        return node;
    }
    ++state.heapAllocations;
    // The full class size is taken, not just the size asked for, so that any later frame of this
    // class fits the block.
    return ::operator new(sizeClass * ClassSize);
}

void CoroutinePool::Free(void* pointer, std::size_t size) {
    std::size_t sizeClass = (size + ClassSize - 1) / ClassSize;
    if (sizeClass == 0 || sizeClass > ClassCount) {
        ::operator delete(pointer);
        return;
    }
    auto* node = static_cast<FreeNode*>(pointer);
    PoolState& state = State();
    FreeNode*& head = state.heads[sizeClass - 1];
    node->next = head;
    head = node;
    ++state.freeCounts[sizeClass - 1];
}

std::size_t CoroutinePool::FreeLikeLast() {
    const PoolState& state = State();
    return state.lastClass == 0 ? 0 : state.freeCounts[state.lastClass - 1];
}

std::uint64_t CoroutinePool::HeapAllocations() { return State().heapAllocations; }

}  // namespace Engine
