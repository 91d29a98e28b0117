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

// Keeps the compiler from moving floating-point work across the flag tests: the value is
// made to live in memory that an opaque statement may have changed.
template <class T>
T Settled(T value) {
    asm volatile("" : "+m"(value) : : "memory");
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

    std::array<long double, ElementCount> products{};
    long double sum = 0.0L;
    for (std::size_t i = 0; i < ElementCount; ++i) {
        products[i] = Settled(static_cast<long double>(counts[i]) * ElementTable[i].AtomicMass);
        sum = Settled(sum + products[i]);
    }
    TComposition result{};
    result.MolarMass = Settled(static_cast<double>(sum));
    ThrowOnFailureFlags();

    const long double molarMass = result.MolarMass;
    for (std::size_t i = 0; i < ElementCount; ++i) {
        result.Fractions[i] = Settled(static_cast<double>(products[i] / molarMass * 100.0L));
        ThrowOnFailureFlags();
    }
    return result;
}

}  // namespace calc
