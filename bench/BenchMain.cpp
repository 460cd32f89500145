#include <benchmark/benchmark.h>

// benchmark_main is not linked: the entry point is here.
BENCHMARK_MAIN();
