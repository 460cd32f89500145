#include "engine/CoroutinePool.h"

#include <new>

namespace Engine {

namespace {
struct FreeNode {
    FreeNode* next;
};

struct PoolState {
    FreeNode* heads[64] = {};
    std::uint64_t heapAllocations = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}
}  // namespace

void* CoroutinePool::Allocate(std::size_t size) {
    std::size_t sizeClass = (size + ClassSize - 1) / ClassSize;
    PoolState& state = State();
    if (sizeClass == 0 || sizeClass > ClassCount) {
        ++state.heapAllocations;
        return ::operator new(size);
    }
    FreeNode*& head = state.heads[sizeClass - 1];
    if (head != nullptr) {
        FreeNode* node = head;
        head = node->next;
        return node;
    }
    ++state.heapAllocations;
    return ::operator new(sizeClass * ClassSize);
}

void CoroutinePool::Free(void* pointer, std::size_t size) {
    std::size_t sizeClass = (size + ClassSize - 1) / ClassSize;
    if (sizeClass == 0 || sizeClass > ClassCount) {
        ::operator delete(pointer);
        return;
    }
    auto* node = static_cast<FreeNode*>(pointer);
    FreeNode*& head = State().heads[sizeClass - 1];
    node->next = head;
    head = node;
}

std::uint64_t CoroutinePool::HeapAllocations() { return State().heapAllocations; }

}  // namespace Engine
