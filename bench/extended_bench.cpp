// The extended arithmetic's operations one at a time, on the operands of a calculation;
// on x86-64 the x87's own instructions beside them (extended_x87_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/extended_operands.h"
#include "calc/extended.h"

namespace {

using bench_operands::OperandCount;
using calc::TExtended;

// Operation is deduced from the argument, so a function passed by its bare name must not be
// overloaded. Seeds 1 and 2 give two unrelated sequences, the same on each run and the same as the
// x87 benchmarks use.
template <typename Operation>
void RunBinary(benchmark::State& state, Operation operation) {
    const std::vector<TExtended> a = bench_operands::Operands(1);
    const std::vector<TExtended> b = bench_operands::Operands(2);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(a[next], b[next]));
        // 256 is a power of two, so the remainder is a cheap mask and adds little to the operation
        // timed.
        next = (next + 1) % OperandCount;
    }
}

void BM_ExtendedAdd(benchmark::State& state) { RunBinary(state, calc::Add); }
void BM_ExtendedMultiply(benchmark::State& state) { RunBinary(state, calc::Multiply); }
void BM_ExtendedDivide(benchmark::State& state) { RunBinary(state, calc::Divide); }
void BM_ExtendedCompare(benchmark::State& state) { RunBinary(state, calc::Compare); }

void BM_ExtendedToDouble(benchmark::State& state) {
    // A seed of its own, shared with BM_ExtendedToDouble_x87 so that both round the same values.
    const std::vector<TExtended> values = bench_operands::Operands(3);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::ToDouble(values[next]));
        next = (next + 1) % OperandCount;
    }
}

void BM_ExtendedFromDouble(benchmark::State& state) {
    // Already rounded to double before the loop; only the widening back is timed.
    const std::vector<double> values = bench_operands::DoubleOperands(4);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::ExtendedFromDouble(values[next]));
        next = (next + 1) % OperandCount;
    }
}

BENCHMARK(BM_ExtendedAdd);
BENCHMARK(BM_ExtendedMultiply);
BENCHMARK(BM_ExtendedDivide);
BENCHMARK(BM_ExtendedCompare);
BENCHMARK(BM_ExtendedToDouble);
BENCHMARK(BM_ExtendedFromDouble);

}  // namespace
