#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <string_view>

namespace calc {

/// The 80-bit extended format of the x87, computed in integers: the same bits on every
/// processor and in any state of the floating-point unit, which no operation here reads or
/// changes.
///
/// A value is a sign, a 15-bit exponent field e (bias 16383) and a 64-bit significand whose
/// top bit is the explicit integer bit J:
///  - 0 < e < 0x7FFF, J = 1: a normal number, significand * 2^(e - 16383 - 63);
///  - e = 0: zero (significand 0) or a denormal, significand * 2^-16445;
///  - e = 0x7FFF, J = 1: infinity (no other bit set), else a NaN, quiet when bit 62 is set.
/// These are the encodings every operation produces. The others are taken as the x87 takes
/// them: a significand with J = 1 under e = 0 (a pseudo-denormal) as the denormal of its
/// value, and J = 0 under any other exponent (an unnormal, a pseudo-infinity or pseudo-NaN)
/// as an unsupported operand, an invalid operation.
///
/// Every operation rounds its exact result once: to nearest, ties to even, as the x87 does
/// with its precision control at 64 bits and its default rounding. Results below the normal
/// range become denormals (gradual underflow); results beyond the largest finite value
/// become infinities. NaNs follow the x87: an invalid operation gives the default NaN
/// (negative, quiet, significand 0xC000000000000000); a NaN operand comes out quiet, of two
/// a quiet one before a signaling one, then the larger significand, then the positive sign.

/// The conditions an operation met: a set of these bits, placed as in the x87 status word.
/// Underflow means a result that is tiny after rounding and inexact; inexact, a result that
/// differs from the exact one.
using TFloatFlags = unsigned;
inline constexpr TFloatFlags InvalidFlag = 0x01;
inline constexpr TFloatFlags DivideByZeroFlag = 0x04;
inline constexpr TFloatFlags OverflowFlag = 0x08;
inline constexpr TFloatFlags UnderflowFlag = 0x10;
inline constexpr TFloatFlags InexactFlag = 0x20;

/// One value of the extended format; +0 when default-constructed.
class TExtended {
public:
    constexpr TExtended() = default;

    /// The value of the given fields; only the low 15 bits of `exponent` are used.
    static constexpr TExtended FromBits(bool negative, std::uint16_t exponent,
                                        std::uint64_t significand) {
        TExtended value;
        value.significand_ = significand;
        value.signAndExponent_ = (negative ? 0x8000U : 0U) | (exponent & 0x7FFFU);
        return value;
    }

    constexpr bool Negative() const { return (signAndExponent_ & 0x8000U) != 0; }
    constexpr std::uint16_t Exponent() const {
        return static_cast<std::uint16_t>(signAndExponent_ & 0x7FFFU);
    }
    constexpr std::uint64_t Significand() const { return significand_; }

private:
    std::uint64_t significand_ = 0;
    // A whole word, so that a value passes in two registers without partial stores.
    std::uint64_t signAndExponent_ = 0;
};

/// An operation's result and what it met.
struct TExtendedResult {
    TExtended Value;
    TFloatFlags Flags;
};

struct TDoubleResult {
    double Value;
    TFloatFlags Flags;
};

/// The exact value of a double. A signaling NaN comes out quiet and reports InvalidFlag, as
/// the x87 loads it; nothing else reports anything.
constexpr TExtendedResult ExtendedFromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto exponent = static_cast<std::uint16_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    if (exponent == 0x7FF) {
        const std::uint64_t quietBit = std::uint64_t{1} << 62;
        const std::uint64_t significand = integerBit | (fraction << 11);
        if (fraction == 0 || (significand & quietBit) != 0) {
            return {TExtended::FromBits(negative, 0x7FFF, significand), 0};
        }
        return {TExtended::FromBits(negative, 0x7FFF, significand | quietBit), InvalidFlag};
    }
    if (exponent == 0) {
        if (fraction == 0) return {TExtended::FromBits(negative, 0, 0), 0};
        const int shift = std::countl_zero(fraction);
        // fraction * 2^-1074, its top bit at 2^(63 - shift - 1074).
        return {TExtended::FromBits(negative, static_cast<std::uint16_t>(16383 + 63 - 1074 - shift),
                                    fraction << shift),
                0};
    }
    return {TExtended::FromBits(negative, static_cast<std::uint16_t>(exponent - 1023 + 16383),
                                integerBit | (fraction << 11)),
            0};
}

/// The exact value of an unsigned 64-bit integer.
constexpr TExtended ExtendedFromUint64(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return TExtended::FromBits(false, static_cast<std::uint16_t>(16383 + 63 - shift),
                               value << shift);
}

/// The exact value of a signed 64-bit integer; 0 gives +0.
constexpr TExtended ExtendedFromInt64(std::int64_t value) {
    const auto magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const TExtended absolute = ExtendedFromUint64(magnitude);
    return TExtended::FromBits(value < 0, absolute.Exponent(), absolute.Significand());
}

/// a + b. Reports InvalidFlag for infinities of opposite signs and for a signaling NaN or
/// an unsupported operand, OverflowFlag for a finite sum rounded to infinity. An exact zero
/// sum of operands with opposite signs is +0; -0 + -0 is -0.
TExtendedResult Add(TExtended a, TExtended b);

/// a * b. Reports InvalidFlag for zero times infinity and for a signaling NaN or an
/// unsupported operand, OverflowFlag for a finite product rounded to infinity.
TExtendedResult Multiply(TExtended a, TExtended b);

/// a / b. Reports InvalidFlag for 0/0, infinity/infinity and a signaling NaN or an
/// unsupported operand; DivideByZeroFlag for a finite non-zero a over a zero b, giving an
/// infinity of the quotient's sign; OverflowFlag for a finite quotient rounded to
/// infinity. An infinity over zero is that infinity, reporting nothing.
TExtendedResult Divide(TExtended a, TExtended b);

/// How a compares with b. -0 equals +0; a NaN or an unsupported operand is unordered.
/// Quiet, as the x87's FUCOMI: reports InvalidFlag only for a signaling NaN or an
/// unsupported operand.
struct TComparison {
    std::partial_ordering Order;
    TFloatFlags Flags;
};
TComparison Compare(TExtended a, TExtended b);

/// The nearest double, as the x87 stores an extended value to a double: rounded once, to
/// nearest, ties to even, denormals below the normal range. From 2^1024 - 2^970 (halfway
/// between the largest double and 2^1024) on, the magnitude becomes infinite and reports
/// OverflowFlag. A NaN keeps its sign and the top 52 bits of its fraction, quiet (a
/// signaling one reports InvalidFlag); an unsupported operand gives the default double NaN
/// and InvalidFlag.
TDoubleResult ToDouble(TExtended value);

/// The decimal integer written by the digits of `leading` followed by those of `trailing`
/// (ASCII '0'..'9' only, either may be empty, leading zeros allowed), times 10^scale,
/// correctly rounded for any number of digits and any scale: the digits of a number's
/// integer and fraction parts and the scale that places them. Never negative; zero for no
/// non-zero digit. A value beyond the largest finite one is infinite and reports
/// OverflowFlag; below the denormal range it is zero and reports UnderflowFlag.
/// Ex: ("12", "5", -1) -> 12.5; ("0", "001", -3) -> 0.001 rounded; ("1", "", 5000) -> infinity.
TExtendedResult ExtendedFromDecimal(std::string_view leading, std::string_view trailing,
                                    std::int64_t scale);

}  // namespace calc

#include "calc/extended_inline.h"
