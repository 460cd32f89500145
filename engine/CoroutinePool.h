#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

// Size-classed free lists for coroutine frames: after warm-up, starting a sequence takes a
// frame from a list instead of the heap. Memory is kept for the whole process.
class CoroutinePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* pointer, std::size_t size);
    static std::uint64_t HeapAllocations();
    // The free frames of the size the last allocated frame took (0 when it is not pooled).
    static std::size_t FreeLikeLast();

private:
    static constexpr std::size_t ClassSize = 64;
    static constexpr std::size_t ClassCount = 64;  // frames up to 4 KiB are pooled
};

}  // namespace Engine
