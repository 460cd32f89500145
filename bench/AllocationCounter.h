#pragma once

#include <cstdint>

namespace Bench {

// Counts heap allocations made through every form of the global operator new (plain, array,
// nothrow, aligned), which this program replaces. Memory that libraries take with malloc
// directly (SQLite, for one) is not counted.
class AllocationCounter {
public:
    static std::uint64_t Allocations();
    static std::uint64_t Deallocations();

    // While armed, and only when the environment variable ROLLWAY_ALLOC_TRACE is set, each
    // allocation prints its call stack on stderr: the first ROLLWAY_ALLOC_TRACE of them (5 when
    // the value is not a number). Addresses inside rollway-bench read as "(+0x...)"; resolve
    // them with `addr2line -f -C -e rollway-bench 0x...`.
    static void ArmTrace(bool armed);
};

// Allocations made inside the measured frames only: Begin/End around each frame, so work
// between frames (a reload with the timer paused) does not count.
class FrameAllocations {
public:
    void Begin() { start = AllocationCounter::Allocations(); }
    void End() { Add(AllocationCounter::Allocations() - start); }
    // One frame measured by the caller.
    void Add(std::uint64_t count) {
        total += count;
        most = count > most ? count : most;
        ++frames;
    }
    // The frames of `other` too, as if measured here.
    void Add(const FrameAllocations& other) {
        total += other.total;
        most = other.most > most ? other.most : most;
        frames += other.frames;
    }
    std::uint64_t Total() const { return total; }
    std::uint64_t Frames() const { return frames; }
    // The most allocations one frame made.
    std::uint64_t Most() const { return most; }
    double PerFrame() const { return frames == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(frames); }

private:
    std::uint64_t start = 0;
    std::uint64_t total = 0;
    std::uint64_t most = 0;
    std::uint64_t frames = 0;
};

}  // namespace Bench
