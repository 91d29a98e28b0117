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

/// The fields of the extended format and of the double, named once.
namespace extended_format {
inline constexpr int Bias = 16383;
inline constexpr int SpecialExponent = 0x7FFF;  ///< infinities and NaNs
inline constexpr std::uint16_t ExponentMask = 0x7FFF;
inline constexpr std::uint16_t SignBit = 0x8000;  ///< above the exponent field
inline constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
}  // namespace extended_format

namespace double_format {
inline constexpr int Bias = 1023;
inline constexpr int SpecialExponent = 0x7FF;
inline constexpr int FractionBits = 52;
inline constexpr std::uint64_t FractionMask = (std::uint64_t{1} << FractionBits) - 1;
inline constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t QuietBit = std::uint64_t{1} << 51;
inline constexpr std::uint64_t InfinityBits = std::uint64_t{SpecialExponent} << FractionBits;
/// The power of two of a denormal's lowest bit: 2^-1074.
inline constexpr int DenormalExponent = 1 - Bias - FractionBits;
/// The bits of an extended significand below a normal double's 53.
inline constexpr int DroppedBits = 63 - FractionBits;
}  // namespace double_format

/// The conditions an operation met, placed as in the x87 status word. Underflow means a
/// result that is tiny after rounding and inexact; inexact, a result that differs from the
/// exact one.
enum class TFloatFlags : unsigned {
    None = 0,
    Invalid = 0x01,
    DivideByZero = 0x04,
    Overflow = 0x08,
    Underflow = 0x10,
    Inexact = 0x20,
};

constexpr TFloatFlags operator|(TFloatFlags a, TFloatFlags b) {
    return static_cast<TFloatFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr TFloatFlags operator&(TFloatFlags a, TFloatFlags b) {
    return static_cast<TFloatFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

constexpr TFloatFlags& operator|=(TFloatFlags& a, TFloatFlags b) { return a = a | b; }

/// Whether `flags` holds any of `wanted`.
constexpr bool HasAny(TFloatFlags flags, TFloatFlags wanted) {
    return (flags & wanted) != TFloatFlags::None;
}

/// One value of the extended format; +0 when default-constructed.
class TExtended {
public:
    constexpr TExtended() = default;

    /// The value of the given fields; only the low 15 bits of `exponent` are used.
    static constexpr TExtended FromBits(bool negative, std::uint16_t exponent,
                                        std::uint64_t significand) {
        TExtended value;
        value.significand_ = significand;
        value.signAndExponent_ =
            (negative ? extended_format::SignBit : 0U) | (exponent & extended_format::ExponentMask);
        return value;
    }

    constexpr bool Negative() const { return (signAndExponent_ & extended_format::SignBit) != 0; }
    constexpr std::uint16_t Exponent() const {
        return static_cast<std::uint16_t>(signAndExponent_ & extended_format::ExponentMask);
    }
    constexpr std::uint64_t Significand() const { return significand_; }

    constexpr bool IsZero() const { return Exponent() == 0 && significand_ == 0; }
    /// Zero, a denormal (a pseudo-denormal too) or a normal number.
    constexpr bool IsFinite() const {
        return Exponent() == 0 || (Exponent() != extended_format::SpecialExponent &&
                                   (significand_ & extended_format::IntegerBit) != 0);
    }
    constexpr bool IsInfinite() const {
        return Exponent() == extended_format::SpecialExponent &&
               significand_ == extended_format::IntegerBit;
    }
    constexpr bool IsNaN() const {
        return Exponent() == extended_format::SpecialExponent &&
               (significand_ & extended_format::IntegerBit) != 0 && !IsInfinite();
    }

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

/// The exact value of a double. A signaling NaN comes out quiet and reports an invalid
/// operation, as the x87 loads it; nothing else reports anything.
constexpr TExtendedResult ExtendedFromDouble(double value) {
    namespace x = extended_format;
    namespace d = double_format;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits & d::SignBit) != 0;
    const int exponent = static_cast<int>((bits >> d::FractionBits) & d::SpecialExponent);
    const std::uint64_t fraction = bits & d::FractionMask;
    if (exponent == d::SpecialExponent) {
        const std::uint64_t significand = x::IntegerBit | (fraction << d::DroppedBits);
        if (fraction == 0 || (significand & x::QuietBit) != 0) {
            return {TExtended::FromBits(negative, x::SpecialExponent, significand),
                    TFloatFlags::None};
        }
        return {TExtended::FromBits(negative, x::SpecialExponent, significand | x::QuietBit),
                TFloatFlags::Invalid};
    }
    if (exponent == 0) {
        if (fraction == 0) return {TExtended::FromBits(negative, 0, 0), TFloatFlags::None};
        const int shift = std::countl_zero(fraction);
        // fraction * 2^-1074, its top bit at 2^(63 - shift - 1074).
        const int top = x::Bias + 63 - shift + d::DenormalExponent;
        return {TExtended::FromBits(negative, static_cast<std::uint16_t>(top), fraction << shift),
                TFloatFlags::None};
    }
    return {TExtended::FromBits(negative, static_cast<std::uint16_t>(exponent - d::Bias + x::Bias),
                                x::IntegerBit | (fraction << d::DroppedBits)),
            TFloatFlags::None};
}

/// The exact value of an unsigned 64-bit integer.
constexpr TExtended ExtendedFromUint64(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return TExtended::FromBits(
        false, static_cast<std::uint16_t>(extended_format::Bias + 63 - shift), value << shift);
}

/// The exact value of a signed 64-bit integer; 0 gives +0.
constexpr TExtended ExtendedFromInt64(std::int64_t value) {
    const auto magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const TExtended absolute = ExtendedFromUint64(magnitude);
    return TExtended::FromBits(value < 0, absolute.Exponent(), absolute.Significand());
}

/// a + b. Reports an invalid operation for infinities of opposite signs and for a signaling NaN or
/// an unsupported operand, an overflow for a finite sum rounded to infinity. An exact zero
/// sum of operands with opposite signs is +0; -0 + -0 is -0.
TExtendedResult Add(TExtended a, TExtended b);

/// a * b. Reports an invalid operation for zero times infinity and for a signaling NaN or an
/// unsupported operand, an overflow for a finite product rounded to infinity.
TExtendedResult Multiply(TExtended a, TExtended b);

/// a / b. Reports an invalid operation for 0/0, infinity/infinity and a signaling NaN or an
/// unsupported operand; a division by zero for a finite non-zero a over a zero b, giving an
/// infinity of the quotient's sign; an overflow for a finite quotient rounded to
/// infinity. An infinity over zero is that infinity, reporting nothing.
TExtendedResult Divide(TExtended a, TExtended b);

/// A divisor of several divisions: Divide(a, divisor) for each a, bit for bit, with the work
/// that depends on the divisor alone (its reciprocal) done once.
class TExtendedDivisor {
public:
    explicit TExtendedDivisor(TExtended divisor);
    TExtendedResult Divide(TExtended dividend) const;

private:
    TExtended divisor_;
    std::uint64_t reciprocal_ = 0;  // of a normal divisor's significand
};

/// How a compares with b. -0 equals +0; a NaN or an unsupported operand is unordered.
/// Quiet, as the x87's FUCOMI: reports an invalid operation only for a signaling NaN or an
/// unsupported operand.
struct TComparison {
    std::partial_ordering Order;
    TFloatFlags Flags;
};
TComparison Compare(TExtended a, TExtended b);

/// The nearest double, as the x87 stores an extended value to a double: rounded once, to
/// nearest, ties to even, denormals below the normal range. From 2^1024 - 2^970 (halfway
/// between the largest double and 2^1024) on, the magnitude becomes infinite and reports
/// an overflow. A NaN keeps its sign and the top 52 bits of its fraction, quiet (a
/// signaling one reports an invalid operation); an unsupported operand gives the default double NaN
/// and an invalid operation.
TDoubleResult ToDouble(TExtended value);

/// The decimal integer written by the digits of `leading` followed by those of `trailing`
/// (ASCII '0'..'9' only, either may be empty, leading zeros allowed), times 10^scale,
/// correctly rounded for any number of digits and any scale: the digits of a number's
/// integer and fraction parts and the scale that places them. Never negative; zero for no
/// non-zero digit. A value beyond the largest finite one is infinite and reports
/// an overflow; below the denormal range it is zero and reports an underflow.
/// Ex: ("12", "5", -1) -> 12.5; ("0", "001", -3) -> 0.001 rounded; ("1", "", 5000) -> infinity.
TExtendedResult ExtendedFromDecimal(std::string_view leading, std::string_view trailing,
                                    std::int64_t scale);

}  // namespace calc

#include "calc/extended_inline.h"
