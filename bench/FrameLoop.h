#pragma once

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

namespace Bench {

// Whether a measured step is meant to stay off the heap: only then is each allocation traced
// (when ROLLWAY_ALLOC_TRACE asks), since a load allocates by design.
enum class Steady { NoAllocations, Allocates };

// The measuring loop of every frame benchmark: each iteration is one timed step, with the heap
// allocations it makes counted. When `needsReset`
// says so, `reset` runs first with the timer paused and outside the count, so a run that ended
// can start again without its reload showing in the figures.
template <class Step, class NeedsReset, class Reset>
FrameAllocations MeasureSteps(benchmark::State& state, Steady steady, Step step, NeedsReset needsReset, Reset reset) {
    const bool trace = steady == Steady::NoAllocations;
    FrameAllocations allocations;
    AllocationCounter::ArmTrace(trace);
    for (auto _ : state) {
        if (needsReset()) {
            state.PauseTiming();
            AllocationCounter::ArmTrace(false);
            reset();
            AllocationCounter::ArmTrace(trace);
            state.ResumeTiming();
        }
        allocations.Begin();
        step();
        allocations.End();
    }
    AllocationCounter::ArmTrace(false);
    return allocations;
}

template <class Step>
FrameAllocations MeasureSteps(benchmark::State& state, Steady steady, Step step) {
    return MeasureSteps(state, steady, step, [] { return false; }, [] {});
}

// Time per object of the measured steps, shown in seconds with an SI prefix ("61.2n" is 61.2 ns).
inline benchmark::Counter TimePerObject(double objects) {
    return benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace Bench
