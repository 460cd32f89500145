/*
 * Replaces the global operator new and delete so that heap use can be counted and, on request,
 * traced to its callers. Each new goes through Allocate or AllocateAligned to Counted, which adds
 * one and offers the allocation to the tracer; each delete ends in Release. The shared state is
 * atomic because allocations can come from several threads, and relaxed order is enough for plain
 * tallies.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {

// These atomics are constant-initialised, so they are ready even for allocations made by other
// files' static initialisers.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> deallocations{0};
std::atomic<bool> traceArmed{false};
// Keeps falling below zero once the allowance is spent; only values above zero grant a trace.
std::atomic<int> tracesLeft{0};
// The tracer itself must not trace (backtrace may allocate on its first call).
thread_local bool insideTrace = false;

// Returns 0, meaning no tracing, only when the variable is unset or empty. "20" gives 20, while
// "yes", "-3" and even "0" give 5.
int TraceLimitFromEnvironment() {
    const char* value = std::getenv("ROLLWAY_ALLOC_TRACE");
    if (value == nullptr || *value == '\0') {
        return 0;
    }
    char* end = nullptr;
    long limit = std::strtol(value, &end, 10);
    if (end == value || limit <= 0) {
        return 5;
    }
    return static_cast<int>(limit);
}

// The armed check comes first, so an allocation outside a measured frame costs one load and uses
// up none of the allowance.
void TraceAllocation(std::size_t size) {
    if (!traceArmed.load(std::memory_order_relaxed) || insideTrace) {
        return;
    }
    // fetch_sub returns the value before the subtraction: with a limit of 5, callers see 5 down to
    // 1 and print, and the sixth sees 0 and leaves. Two threads can't take the same slot.
    if (tracesLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) {
        return;
    }
    // An allocation made by the calls below comes back into this function on the same thread and
    // stops at the flag; it is still counted.
    insideTrace = true;
    char header[96];
    int length = std::snprintf(header, sizeof header, "rollway-bench: allocation of %zu bytes in a measured frame:\n", size);
    if (length > 0) {
        // Raw write: stdio could allocate its buffer and recurse.
        [[maybe_unused]] ssize_t written = write(STDERR_FILENO, header, static_cast<std::size_t>(length));
    }
    void* frames[48];
    int depth = backtrace(frames, 48);
    // Writes straight to the descriptor; backtrace_symbols would return its strings in malloc
    // memory.
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    insideTrace = false;
}

// A failed allocation is neither counted nor traced. The size is the one asked for, so a zero-byte
// request is traced as 0.
void Counted(void* pointer, std::size_t size) {
    if (pointer != nullptr) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        TraceAllocation(size);
    }
}

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which operator new would mistake for running out of memory.
    void* pointer = std::malloc(size == 0 ? 1 : size);
    Counted(pointer, size);
    return pointer;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    auto align = static_cast<std::size_t>(alignment);
    // posix_memalign rejects alignments smaller than a pointer, so 4 becomes 8 on a 64-bit
    // machine.
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    void* pointer = nullptr;
    if (posix_memalign(&pointer, align, size == 0 ? 1 : size) != 0) {
        pointer = nullptr;
    }
    Counted(pointer, size);
    return pointer;
}

// free accepts memory from both malloc and posix_memalign, so one function serves every form of
// delete. Deleting null is not counted.
void Release(void* pointer) {
    if (pointer != nullptr) {
        deallocations.fetch_add(1, std::memory_order_relaxed);
        std::free(pointer);
    }
}

}  // namespace

namespace Bench {

std::uint64_t AllocationCounter::Allocations() { return allocations.load(std::memory_order_relaxed); }

std::uint64_t AllocationCounter::Deallocations() { return deallocations.load(std::memory_order_relaxed); }

// Each arming refills the allowance, and disarming only clears the flag. Without the environment
// variable, arming changes nothing.
void AllocationCounter::ArmTrace(bool armed) {
    if (armed) {
        int limit = TraceLimitFromEnvironment();
        if (limit == 0) {
            return;
        }
        // The first backtrace loads the unwinder; do it now, outside any measured frame.
        void* frames[4];
        backtrace(frames, 4);
        tracesLeft.store(limit, std::memory_order_relaxed);
    }
    traceArmed.store(armed, std::memory_order_relaxed);
}

}  // namespace Bench

// The replaced global allocation functions, every form.

void* operator new(std::size_t size) {
    void* pointer = Allocate(size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* operator new[](std::size_t size) {
    void* pointer = Allocate(size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

// The nothrow forms pass null on to the caller, where the throwing ones raise bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    void* pointer = AllocateAligned(size, alignment);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    void* pointer = AllocateAligned(size, alignment);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// The size and alignment arguments of the forms below are ignored, since free needs only the
// pointer.
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Release(pointer); }
