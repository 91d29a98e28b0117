// The x87's own instructions on the operands of extended_bench.cpp, its precision control
// at 64 bits: BM_Extended<Operation>_x87 beside ours. Built on x86-64 only.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "bench/extended_operands.h"
#include "calc/extended.h"

namespace {

using bench_operands::OperandCount;

// Rebuilds each operand bit for bit in the x87's memory layout, so both sides compute on identical
// values without a conversion that could round.
std::vector<long double> HardwareOperands(std::uint64_t seed) {
    std::vector<long double> values;
    for (const calc::TExtended& value : bench_operands::Operands(seed)) {
        // The format fills 10 bytes: 8 of significand, then 2 of sign and exponent. The rest of
        // long double is padding and stays zero.
        unsigned char bytes[sizeof(long double)] = {};
        const std::uint64_t significand = value.Significand();
        // The sign is the top bit above the 15-bit exponent: with exponent 16383 (0x3FFF), 1.0
        // gives 0x3FFF and -1.0 gives 0xBFFF.
        const auto signAndExponent =
            static_cast<std::uint16_t>((value.Negative() ? 0x8000 : 0) | value.Exponent());
        std::memcpy(bytes, &significand, 8);
        std::memcpy(bytes + 8, &signAndExponent, 2);
        long double hardware = 0;
        std::memcpy(&hardware, bytes, sizeof hardware);
        values.push_back(hardware);
    }
    return values;
}

// The control word belongs to the thread, so the benchmarks set it themselves before their loops.
// Bits 8 and 9, both set here, select the 64-bit significand.
void SetExtendedPrecision() {
    const unsigned short controlWord = 0x037F;
    asm volatile("fldcw %0" : : "m"(controlWord));
}

template <typename Operation>
void RunBinary(benchmark::State& state, Operation operation) {
    SetExtendedPrecision();
    const std::vector<long double> a = HardwareOperands(1);
    const std::vector<long double> b = HardwareOperands(2);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(a[next], b[next]));
        next = (next + 1) % OperandCount;
    }
}

void BM_ExtendedAdd_x87(benchmark::State& state) {
    // A lambda has a type of its own, which lets the compiler inline the instruction into the
    // loop.
    RunBinary(state, [](long double a, long double b) { return a + b; });
}
void BM_ExtendedMultiply_x87(benchmark::State& state) {
    RunBinary(state, [](long double a, long double b) { return a * b; });
}
void BM_ExtendedDivide_x87(benchmark::State& state) {
    RunBinary(state, [](long double a, long double b) { return a / b; });
}
void BM_ExtendedCompare_x87(benchmark::State& state) {
    RunBinary(state, [](long double a, long double b) { return a < b; });
}

void BM_ExtendedToDouble_x87(benchmark::State& state) {
    SetExtendedPrecision();
    const std::vector<long double> values = HardwareOperands(3);
    std::size_t next = 0;
    for (auto _ : state) {
        // The cast rounds the 64-bit significand to the 53 bits of a double.
        benchmark::DoNotOptimize(static_cast<double>(values[next]));
        next = (next + 1) % OperandCount;
    }
}

// No precision is set here: widening a double to long double is exact and does not depend on it.
void BM_ExtendedFromDouble_x87(benchmark::State& state) {
    const std::vector<double> values = bench_operands::DoubleOperands(4);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(static_cast<long double>(values[next]));
        next = (next + 1) % OperandCount;
    }
}

BENCHMARK(BM_ExtendedAdd_x87);
BENCHMARK(BM_ExtendedMultiply_x87);
BENCHMARK(BM_ExtendedDivide_x87);
BENCHMARK(BM_ExtendedCompare_x87);
BENCHMARK(BM_ExtendedToDouble_x87);
BENCHMARK(BM_ExtendedFromDouble_x87);

}  // namespace
