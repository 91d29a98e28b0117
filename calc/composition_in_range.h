#pragma once

// The composition's common case on values kept apart in their fields from one step to the
// next: no packing, no range check, no flags, as none of its steps can leave the normal
// range or fail. What it cannot take (a count that is not finite, a molar mass that is zero,
// denormal or beyond the doubles, a fraction that is denormal or overflows) it leaves to
// the arithmetic of calc/extended.h, which then gives the result or names the failure.
// Included by composition.cpp only.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "calc/composition.h"
#include "calc/extended.h"

namespace calc::composition_detail {

using namespace extended_detail;

// The values of the chain are TFinite, with a zero as significand 0 and its sign.
//
// Its operands are zero or normal with a magnitude within 2^+-AdmittedExponent, as the value
// of every double is. From them no step leaves the normal range (2^+-16382): the products lie
// from 2^-2200 to below 2^2202; a non-zero sum of them is a multiple of their lowest bits, so
// at least 2^-2263, and below 2^2205; the quotients by a normal double and their hundredfolds
// lie within 2^+-3300. Each step is therefore RoundInRange of the exact result, as the
// operations of calc/extended.h round it, and none meets an invalid operation, a division by
// zero or an overflow.
constexpr int AdmittedExponent = 1100;

constexpr bool Admitted(TExtended value) {
    return value.IsZero() || ((value.Significand() & IntegerBit) != 0 &&
                              static_cast<unsigned>(value.Exponent() - (Bias - AdmittedExponent)) <
                                  2 * AdmittedExponent);
}

constexpr TFinite Zero(bool negative) { return {negative, 0, 0}; }

constexpr TFinite Product(const TFinite& a, const TFinite& b) {
    if (a.significand == 0 || b.significand == 0) return Zero(a.negative != b.negative);
    return RoundInRange(ProductOf(a, b));
}

// A zero sum's sign is never read: a zero is the sum of anything added to it, and a zero
// molar mass leaves the chain.
constexpr TFinite Sum(const TFinite& a, const TFinite& b) {
    if (b.significand == 0) return a;
    if (a.significand == 0) return b;
    if (Cancels(a, b)) return Zero(false);
    const bool swapped = MagnitudeBelow(a, b);
    return RoundInRange(SumOf(swapped ? b : a, swapped ? a : b));
}

// The nearest double when it is zero or normal.
constexpr std::optional<double> NormalDouble(const TFinite& value) {
    namespace d = double_format;
    const std::uint64_t sign = value.negative ? d::SignBit : 0;
    if (value.significand == 0) return std::bit_cast<double>(sign);
    const int exponent = value.exponent - Bias + d::Bias;
    if (static_cast<unsigned>(exponent - 1) >= d::SpecialExponent - 1) return std::nullopt;
    const std::uint64_t bits = NormalDoubleMagnitude(exponent, value.significand);
    if (bits >= d::InfinityBits) return std::nullopt;
    return std::bit_cast<double>(sign | bits);
}

inline constexpr TFinite Hundred = FiniteOf(ExtendedFromUint64(100));

// CalcComposition's result for counts and masses that the chain takes, else nothing.
// Inlined, so that constant masses fold into the code.
[[gnu::always_inline]] inline std::optional<TComposition> ComposeInRange(
    const std::array<double, ElementCount>& counts,
    const std::array<TExtended, ElementCount>& masses) {
    std::array<TFinite, ElementCount> products{};
    TFinite sum = Zero(false);
#pragma GCC unroll 5
    for (std::size_t i = 0; i < ElementCount; ++i) {
        const TExtended count = ExtendedFromDouble(counts[i]).Value;
        if (!Admitted(count) || !Admitted(masses[i])) return std::nullopt;
        products[i] = Product(FiniteOf(count), FiniteOf(masses[i]));
        sum = Sum(sum, products[i]);
    }
    if (sum.significand == 0) return std::nullopt;
    const std::optional<double> molarMass = NormalDouble(sum);
    if (!molarMass) return std::nullopt;

    TComposition result{*molarMass, {}};
    const TFinite divisor = FiniteOf(ExtendedFromDouble(*molarMass).Value);
    const auto divide = ByReciprocal(divisor.significand, Reciprocal(divisor.significand));
#pragma GCC unroll 5
    for (std::size_t i = 0; i < ElementCount; ++i) {
        const TFinite& product = products[i];
        const TFinite share = product.significand == 0
                                  ? Zero(product.negative != divisor.negative)
                                  : RoundInRange(QuotientOf(product, divisor, divide));
        const std::optional<double> fraction = NormalDouble(Product(share, Hundred));
        if (!fraction) return std::nullopt;
        result.Fractions[i] = *fraction;
    }
    return result;
}

}  // namespace calc::composition_detail
