#pragma once

// The heap allocations the benchmark program has made so far: allocations.cpp replaces the
// global operator new to count them, so that a benchmark can report how many its loop made.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench_allocations {

std::uint64_t Count();

// Reports, as the counter "allocations", the heap allocations per iteration since `start`.
inline void Report(benchmark::State& state, std::uint64_t start) {
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(Count() - start),
                                                       benchmark::Counter::kAvgIterations);
}

}  // namespace bench_allocations
