// The composition as the x87 build computed it, in long double with the unit's status flags,
// beside ours (BM_CalcComposition_x87). Built on x86-64 only.
#include <benchmark/benchmark.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "bench/compounds.h"
#include "calc/composition.h"
#include "calc/errors.h"

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the composition is defined in 64-bit-significand extended precision");

constexpr int FailureFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Keeps the compiler from moving floating-point work across the flag tests.
long double Settled(long double value) {
    asm volatile("" : "+t"(value) : : "memory");
    return value;
}

double Settled(double value) {
    asm volatile("" : "+x"(value) : : "memory");
    return value;
}

void ThrowOnFailureFlags() {
    const int raised = std::fetestexcept(FailureFlags);
    if (raised == 0) return;
    std::feclearexcept(FE_ALL_EXCEPT);
    if ((raised & FE_INVALID) != 0) throw calc::EInvalidOp();
    if ((raised & FE_DIVBYZERO) != 0) throw calc::EZeroDivide();
    throw calc::EOverflow();
}

// With `stepwise`, the flags are tested after the molar mass and after each fraction, so
// that the first step that fails names the failure.
calc::TComposition Evaluate(const std::array<double, calc::ElementCount>& counts, bool stepwise) {
    std::array<long double, calc::ElementCount> products{};
    long double sum = 0.0L;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        products[i] = static_cast<long double>(counts[i]) * calc::ElementTable[i].AtomicMass;
        sum += products[i];
    }
    calc::TComposition result{};
    result.MolarMass = Settled(static_cast<double>(sum));
    if (stepwise) ThrowOnFailureFlags();
    const long double molarMass = result.MolarMass;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        result.Fractions[i] =
            Settled(static_cast<double>(Settled(products[i]) / molarMass * 100.0L));
        if (stepwise) ThrowOnFailureFlags();
    }
    return result;
}

calc::TComposition CalcComposition(const std::array<double, calc::ElementCount>& counts) {
    // Earlier arithmetic's failure flags would be taken for ours; clearing is costly, so
    // only when there is something to clear.
    if (std::fetestexcept(FailureFlags) != 0) std::feclearexcept(FE_ALL_EXCEPT);
    for (double count : counts) {
        if (!std::isfinite(count)) throw calc::EInvalidOp();
    }
    // The flags tested once for the whole, and step by step only when that finds a failure.
    const calc::TComposition result = Evaluate(counts, false);
    if (std::fetestexcept(FailureFlags) != 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
        Evaluate(counts, true);
    }
    return result;
}

void BM_CalcComposition_x87(benchmark::State& state) {
    const std::vector<bench_compounds::Counts> compounds = bench_compounds::CompoundCounts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcComposition(compounds[next]));
        next = (next + 1) % compounds.size();
    }
}

BENCHMARK(BM_CalcComposition_x87);

}  // namespace
