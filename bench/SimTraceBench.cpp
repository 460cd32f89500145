#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "app/SimRunner.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"

namespace {

// A whole traced `rollway-sim` run of N frames. The trace streams to its sink, so the
// allocations of a run stay those of its scene loads however long it runs: compare
// allocs_total across the frame counts (it must not grow with N).
void BM_TracedSimulation(benchmark::State& state) {
    Bench::TempDataFolder folder;
    SimOptions options;
    options.frames = static_cast<std::uint64_t>(state.range(0));
    options.seed = Bench::Seed;
    options.pressPlay = true;
    options.dataFolder = folder.Path();
    std::uint64_t traceBytes = 0;
    SimTraceSink sink = [&traceBytes](std::string_view line) { traceBytes += line.size() + 1; };

    std::uint64_t allocations = 0;
    std::uint64_t runs = 0;
    for (auto _ : state) {
        traceBytes = 0;
        std::uint64_t before = Bench::AllocationCounter::Allocations();
        SimReport report = RunSimulation(options, sink);
        allocations += Bench::AllocationCounter::Allocations() - before;
        ++runs;
        benchmark::DoNotOptimize(report.framesRun);
    }
    state.counters["allocs_total"] = static_cast<double>(allocations) / static_cast<double>(runs);
    state.counters["trace_bytes"] = static_cast<double>(traceBytes);
    state.counters["frames"] = static_cast<double>(options.frames);
}

}  // namespace

BENCHMARK(BM_TracedSimulation)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
