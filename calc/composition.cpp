#include "calc/composition.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "calc/errors.h"

namespace calc {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the composition is defined in 64-bit-significand extended precision");

namespace {

constexpr int kFailureFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Keeps the compiler from moving floating-point work across the flag tests: a value that
// passes here is computed before this point, and work on what it gives comes after it.
long double Settled(long double value) {
    asm volatile("" : "+t"(value) : : "memory");
    return value;
}

double Settled(double value) {
    asm volatile("" : "+x"(value) : : "memory");
    return value;
}

// Turns a raised failure flag into its exception, leaving the flags clear.
void ThrowOnFailureFlags() {
    const int raised = std::fetestexcept(kFailureFlags);
    if (raised == 0) {
        return;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    if ((raised & FE_INVALID) != 0) {
        throw EInvalidOp();
    }
    if ((raised & FE_DIVBYZERO) != 0) {
        throw EZeroDivide();
    }
    throw EOverflow();
}

// The arithmetic itself. With `stepwise`, the flags are tested after the molar mass and
// after each fraction, so that the first step that fails names the failure.
TComposition Evaluate(const std::array<double, 5>& counts, bool stepwise) {
    std::array<long double, ElementCount> products{};
    long double sum = 0.0L;
    for (std::size_t i = 0; i < ElementCount; ++i) {
        products[i] = static_cast<long double>(counts[i]) * ElementTable[i].AtomicMass;
        sum += products[i];
    }
    TComposition result{};
    result.MolarMass = Settled(static_cast<double>(sum));
    if (stepwise) {
        ThrowOnFailureFlags();
    }
    const long double molarMass = result.MolarMass;
    for (std::size_t i = 0; i < ElementCount; ++i) {
        result.Fractions[i] =
            Settled(static_cast<double>(Settled(products[i]) / molarMass * 100.0L));
        if (stepwise) {
            ThrowOnFailureFlags();
        }
    }
    return result;
}

}  // namespace

TComposition CalcComposition(const std::array<double, 5>& counts) {
    // Earlier arithmetic's failure flags would be taken for ours, and must not outlive a
    // failure either. Clearing is costly, so only when there is something to clear.
    if (std::fetestexcept(kFailureFlags) != 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    for (double count : counts) {
        if (!std::isfinite(count)) {
            throw EInvalidOp();
        }
    }
    // Testing the flags is costly too: once for the whole, and only when that finds a
    // failure, again step by step. The same operations raise the same flags again.
    const TComposition result = Evaluate(counts, false);
    if (std::fetestexcept(kFailureFlags) != 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
        Evaluate(counts, true);
    }
    return result;
}

}  // namespace calc
