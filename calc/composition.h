#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace calc {

/// One chemical element as the calculator knows it.
struct TElement {
    std::string_view Symbol;  ///< "C"
    std::string_view Name;    ///< Russian name, "Углерод"
    double AtomicMass;        ///< the double nearest the two-decimal mass, 12.01
};

inline constexpr std::size_t ElementCount = 5;

/// The five elements, always in this order: C, H, O, N, S. Counts, fractions and the
/// window's columns all follow it. The masses are the rounded two-decimal values, not
/// the standard atomic weights, so results differ slightly from finer tables.
inline constexpr std::array<TElement, ElementCount> ElementTable{{
    {"C", "Углерод", 12.01},
    {"H", "Водород", 1.01},
    {"O", "Кислород", 16.00},
    {"N", "Азот", 14.01},
    {"S", "Сера", 32.06},
}};

/// Atomic masses in table order, for a composition over other masses than the table's.
using TAtomicMasses = std::array<double, ElementCount>;

/// The IUPAC 2021 abridged standard atomic weights (C 12.011, H 1.0080, O 15.999, N 14.007,
/// S 32.06), for results that compare with finer tables; the window keeps ElementTable's.
inline constexpr TAtomicMasses StandardAtomicWeights{12.011, 1.0080, 15.999, 14.007, 32.06};

/// The molar mass in g/mol and each element's mass fraction in percent, in table order.
struct TComposition {
    double MolarMass;
    std::array<double, ElementCount> Fractions;
};

/// The composition of a compound with the given atom counts (table order).
///
/// Counts are any finite doubles: fractional and negative counts are used as they are.
/// The molar mass is the sum c0*m0 + ... + c4*m4, taken left to right with products and
/// partial sums in 64-bit-significand extended precision and rounded once to double.
/// Each fraction is ((ci*mi) / MolarMass) * 100, again in extended precision, rounded once.
/// Nothing is normalised: with negative counts a fraction may be negative or above 100.
///
/// Throws, with no partial result:
///  - EInvalidOp for 0/0 (all counts zero, or a zero count over a zero molar mass) and
///    for a NaN or infinite count, which has no composition;
///  - EZeroDivide for a non-zero product over a molar mass that is exactly zero,
///    e.g. (1, 0, 0.125, -1, 0);
///  - EOverflow when the molar mass or a fraction leaves the double range.
/// The first failing step in C..S order decides. Underflow and inexact results pass.
/// The arithmetic is calc/extended.h's, in integers: the same results on every processor,
/// and the floating-point unit's control word and status flags are neither read nor changed.
TComposition CalcComposition(const std::array<double, ElementCount>& counts);

/// The same arithmetic and failures over the given atomic masses instead of the table's.
TComposition CalcComposition(const std::array<double, ElementCount>& counts,
                             const TAtomicMasses& masses);

}  // namespace calc
