#include "calc/composition.h"

#include <optional>

#include "calc/composition_in_range.h"
#include "calc/errors.h"
#include "calc/extended.h"

namespace calc {

namespace {

constexpr std::array<TExtended, ElementCount> ExtendedMasses = [] {
    std::array<TExtended, ElementCount> masses{};
    for (std::size_t i = 0; i < ElementCount; ++i) {
        masses[i] = ExtendedFromDouble(ElementTable[i].AtomicMass).Value;
    }
    return masses;
}();

constexpr TExtended Hundred = ExtendedFromUint64(100);

constexpr TFloatFlags FailureFlags =
    TFloatFlags::Invalid | TFloatFlags::DivideByZero | TFloatFlags::Overflow;

// The failure that a step's flags name: an invalid operation before a division by zero
// before an overflow.
[[noreturn]] void ThrowFailure(TFloatFlags flags) {
    if (HasAny(flags, TFloatFlags::Invalid)) throw EInvalidOp();
    if (HasAny(flags, TFloatFlags::DivideByZero)) throw EZeroDivide();
    throw EOverflow();
}

void ThrowOnFailure(TFloatFlags flags) {
    if (HasAny(flags, FailureFlags)) ThrowFailure(flags);
}

// Inlined into each overload, so that the table's masses stay constants in the window's.
[[gnu::always_inline]] inline TComposition Compose(
    const std::array<double, ElementCount>& counts,
    const std::array<TExtended, ElementCount>& masses) {
    if (const std::optional<TComposition> composition =
            composition_detail::ComposeInRange(counts, masses)) {
        return *composition;
    }
    // The loops over the elements are unrolled (GCC and clang take this pragma): each mass is
    // then a constant, and the calculation runs a fifth fewer instructions.
    //
    // A count that is not finite has no composition; read from its bits, as nothing here
    // computes in floating point.
    std::array<TExtended, ElementCount> extendedCounts{};
#pragma GCC unroll 5
    for (std::size_t i = 0; i < ElementCount; ++i) {
        extendedCounts[i] = ExtendedFromDouble(counts[i]).Value;
        if (!extendedCounts[i].IsFinite()) throw EInvalidOp();
    }
    std::array<TExtended, ElementCount> products{};
    TExtended sum;
    TFloatFlags flags = TFloatFlags::None;
#pragma GCC unroll 5
    for (std::size_t i = 0; i < ElementCount; ++i) {
        const TExtendedResult product = Multiply(extendedCounts[i], masses[i]);
        const TExtendedResult partial = Add(sum, product.Value);
        products[i] = product.Value;
        sum = partial.Value;
        flags |= product.Flags | partial.Flags;
    }
    const TDoubleResult molarMass = ToDouble(sum);
    ThrowOnFailure(flags | molarMass.Flags);

    TComposition result{};
    result.MolarMass = molarMass.Value;
    const TExtendedDivisor divisor(ExtendedFromDouble(molarMass.Value).Value);
#pragma GCC unroll 5
    for (std::size_t i = 0; i < ElementCount; ++i) {
        const TExtendedResult share = divisor.Divide(products[i]);
        const TExtendedResult percent = Multiply(share.Value, Hundred);
        const TDoubleResult fraction = ToDouble(percent.Value);
        ThrowOnFailure(share.Flags | percent.Flags | fraction.Flags);
        result.Fractions[i] = fraction.Value;
    }
    return result;
}

}  // namespace

TComposition CalcComposition(const std::array<double, ElementCount>& counts) {
    return Compose(counts, ExtendedMasses);
}

TComposition CalcComposition(const std::array<double, ElementCount>& counts,
                             const TAtomicMasses& masses) {
    std::array<TExtended, ElementCount> extendedMasses{};
    for (std::size_t i = 0; i < ElementCount; ++i) {
        extendedMasses[i] = ExtendedFromDouble(masses[i]).Value;
    }
    return Compose(counts, extendedMasses);
}

}  // namespace calc
