#pragma once

// The arithmetic of calc/extended.h, defined inline so that a calculation keeps its values
// in registers. Only the common case is here, normal operands and a normal result; the
// rest is in extended.cpp. Included by extended.h, never by itself.

#include <bit>
#include <cstdint>

namespace calc::extended_detail {

using namespace extended_format;

// ---- Two-word integers.

struct TWide {
    std::uint64_t high;
    std::uint64_t low;
};

// a * b, from 32-bit halves: for compilers without a 128-bit integer type.
constexpr TWide MultiplyWideInHalves(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half = 0xFFFFFFFF;
    const std::uint64_t aLow = a & half, aHigh = a >> 32, bLow = b & half, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & half) + (highLow & half);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & half)};
}

// (high:low) / divisor for a divisor with its top bit set and high below it, as
// {quotient, remainder}, in two 32-bit digits (Knuth's algorithm D): for compilers without
// a 128-bit integer type.
constexpr TWide DivideWideInHalves(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    constexpr std::uint64_t half = 0xFFFFFFFF;
    const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & half;
    // One digit of (remainder:next) / divisor, where remainder < divisor; leaves the new
    // remainder.
    const auto digit = [&](std::uint64_t& remainder, std::uint64_t next) {
        std::uint64_t q = remainder / divisorHigh;
        std::uint64_t r = remainder - q * divisorHigh;
        while ((q >> 32) != 0 || q * divisorLow > ((r << 32) | next)) {
            --q;
            r += divisorHigh;
            if ((r >> 32) != 0) break;
        }
        remainder = ((remainder << 32) | next) - q * divisor;
        return q;
    };
    std::uint64_t remainder = high;
    const std::uint64_t q1 = digit(remainder, low >> 32);
    const std::uint64_t q0 = digit(remainder, low & half);
    return {(q1 << 32) | q0, remainder};
}

#if defined(__SIZEOF_INT128__)
__extension__ using TUint128 = unsigned __int128;

constexpr TWide MultiplyWide(std::uint64_t a, std::uint64_t b) {
    const TUint128 product = static_cast<TUint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr TWide DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const TUint128 dividend = (static_cast<TUint128>(high) << 64) | low;
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    return {quotient, low - quotient * divisor};
}
#else
constexpr TWide MultiplyWide(std::uint64_t a, std::uint64_t b) {
    return MultiplyWideInHalves(a, b);
}

constexpr TWide DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    return DivideWideInHalves(high, low, divisor);
}
#endif

// floor((2^128 - 1) / divisor) - 2^64 for a divisor with its top bit set: the reciprocal
// that DivideWideByReciprocal takes.
constexpr std::uint64_t Reciprocal(std::uint64_t divisor) {
    return DivideWide(~divisor, ~std::uint64_t{0}, divisor).high;
}

// DivideWide by multiplications, given the divisor's reciprocal (Moeller and Granlund,
// "Improved division by invariant integers", algorithm 4).
constexpr TWide DivideWideByReciprocal(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                       std::uint64_t reciprocal) {
    TWide estimate = MultiplyWide(reciprocal, high);
    estimate.low += low;
    estimate.high += high + (estimate.low < low ? 1 : 0);
    std::uint64_t quotient = estimate.high + 1;
    std::uint64_t remainder = low - quotient * divisor;
    if (remainder > estimate.low) {
        --quotient;
        remainder += divisor;
    }
    if (remainder >= divisor) {
        ++quotient;
        remainder -= divisor;
    }
    return {quotient, remainder};
}

// ---- Finite values taken apart.

// A finite non-zero value as sign * significand * 2^(exponent - Bias - 63), the significand's
// top bit set; a denormal's exponent is 0 or below.
struct TFinite {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Normal: a biased exponent from 1 to 0x7FFE and the integer bit set.
constexpr bool IsNormal(TExtended value) {
    return static_cast<unsigned>(value.Exponent() - 1) < SpecialExponent - 1 &&
           (value.Significand() & IntegerBit) != 0;
}

constexpr TFinite FiniteOf(TExtended normal) {
    return {normal.Negative(), normal.Exponent(), normal.Significand()};
}

// RoundToExtended for an exponent at either end of the range or beyond: a result that may
// be denormal, zero or infinite.
TExtendedResult RoundOutOfRange(bool negative, int exponent, std::uint64_t high, std::uint64_t low);

// An exact result before its rounding: sign * (high + low / 2^64) * 2^(exponent - Bias - 63),
// high's top bit set. `low` holds the bits below the significand; its lowest bit may stand
// for any non-zero rest.
struct TUnrounded {
    bool negative;
    int exponent;
    std::uint64_t high;
    std::uint64_t low;
};

// The value rounded to nearest, ties to even, for an exponent from 1 to 0x7FFD, where the
// result stays normal: a carry out of the significand leaves zero and raises the exponent.
constexpr TFinite RoundInRange(const TUnrounded& value) {
    const std::uint64_t up =
        value.low > IntegerBit || (value.low == IntegerBit && (value.high & 1) != 0) ? 1 : 0;
    const std::uint64_t rounded = value.high + up;
    if (rounded == 0) return {value.negative, value.exponent + 1, IntegerBit};
    return {value.negative, value.exponent, rounded};
}

// The value rounded to nearest, ties to even, with any exponent.
constexpr TExtendedResult RoundToExtended(const TUnrounded& value) {
    if (static_cast<unsigned>(value.exponent - 1) >= SpecialExponent - 2) {
        return RoundOutOfRange(value.negative, value.exponent, value.high, value.low);
    }
    const TFinite rounded = RoundInRange(value);
    return {TExtended::FromBits(rounded.negative, static_cast<std::uint16_t>(rounded.exponent),
                                rounded.significand),
            value.low != 0 ? TFloatFlags::Inexact : TFloatFlags::None};
}

constexpr TExtendedResult RoundToExtended(bool negative, int exponent, std::uint64_t high,
                                          std::uint64_t low) {
    return RoundToExtended(TUnrounded{negative, exponent, high, low});
}

// (high:low) >> count, the bits shifted out ORed into the lowest bit, so that rounding still
// sees that something was there.
constexpr void ShiftRightJamming(std::uint64_t& high, std::uint64_t& low, int count) {
    if (count <= 0) return;
    if (count < 64) {
        const bool lost = (low << (64 - count)) != 0;
        low = (high << (64 - count)) | (low >> count) | (lost ? 1 : 0);
        high >>= count;
    } else if (count < 128) {
        const std::uint64_t kept = count == 64 ? high : high >> (count - 64);
        const bool lost = low != 0 || (count > 64 && (high << (128 - count)) != 0);
        low = kept | (lost ? 1 : 0);
        high = 0;
    } else {
        low = (high | low) != 0 ? 1 : 0;
        high = 0;
    }
}

constexpr void ShiftLeft(std::uint64_t& high, std::uint64_t& low, int count) {
    if (count == 0) return;
    if (count < 64) {
        high = (high << count) | (low >> (64 - count));
        low <<= count;
    } else {
        high = low << (count - 64);
        low = 0;
    }
}

// a + b, exact but for a sticky bit, for |a| >= |b| and a + b != 0.
constexpr TUnrounded SumOf(const TFinite& a, const TFinite& b) {
    std::uint64_t bHigh = b.significand;
    std::uint64_t bLow = 0;
    ShiftRightJamming(bHigh, bLow, a.exponent - b.exponent);
    int exponent = a.exponent;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if (a.negative == b.negative) {
        low = bLow;
        high = a.significand + bHigh;
        if (high < a.significand) {
            low = (high << 63) | (low >> 1) | (low & 1);
            high = (high >> 1) | IntegerBit;
            ++exponent;
        }
    } else {
        low = 0 - bLow;
        high = a.significand - bHigh - (bLow != 0 ? 1 : 0);
        const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
        ShiftLeft(high, low, shift);
        exponent -= shift;
    }
    return {a.negative, exponent, high, low};
}

// Whether a + b is exactly zero: only opposite values cancel, as each value has one form.
constexpr bool Cancels(const TFinite& a, const TFinite& b) {
    return a.negative != b.negative && a.exponent == b.exponent && a.significand == b.significand;
}

// a + b for |a| >= |b|.
constexpr TExtendedResult AddFinite(const TFinite& a, const TFinite& b) {
    if (Cancels(a, b)) return {TExtended(), TFloatFlags::None};
    return RoundToExtended(SumOf(a, b));
}

constexpr bool MagnitudeBelow(const TFinite& a, const TFinite& b) {
    return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

// a * b, exact.
constexpr TUnrounded ProductOf(const TFinite& a, const TFinite& b) {
    TWide product = MultiplyWide(a.significand, b.significand);
    int exponent = a.exponent + b.exponent - Bias + 1;
    if ((product.high & IntegerBit) == 0) {
        ShiftLeft(product.high, product.low, 1);
        --exponent;
    }
    return {a.negative != b.negative, exponent, product.high, product.low};
}

constexpr TExtendedResult MultiplyFinite(const TFinite& a, const TFinite& b) {
    return RoundToExtended(ProductOf(a, b));
}

// a / b, exact but for a sticky bit. The dividend doubled when below the divisor, so that
// the quotient lies in [1, 2): 65 bits of it from a first 1 and a 64-bit digit, the
// remainder for the rest. The doubled dividend minus the divisor fits 64 bits, so it may
// wrap on the way.
template <typename WideDivision>
constexpr TUnrounded QuotientOf(const TFinite& a, const TFinite& b, WideDivision divide) {
    const std::uint64_t shift = a.significand < b.significand ? 1 : 0;
    const TWide q = divide((a.significand << shift) - b.significand);
    const std::uint64_t high = IntegerBit | (q.high >> 1);
    const std::uint64_t low = (q.high << 63) | (q.low != 0 ? 1 : 0);
    const int exponent = a.exponent - b.exponent + Bias - static_cast<int>(shift);
    return {a.negative != b.negative, exponent, high, low};
}

// The quotient's 64-bit digit of (high:0) / divisor by a divisor's reciprocal.
constexpr auto ByReciprocal(std::uint64_t divisor, std::uint64_t reciprocal) {
    return [=](std::uint64_t high) { return DivideWideByReciprocal(high, 0, divisor, reciprocal); };
}

constexpr TExtendedResult DivideFinite(const TFinite& a, const TFinite& b) {
    return RoundToExtended(
        QuotientOf(a, b, [&](std::uint64_t high) { return DivideWide(high, 0, b.significand); }));
}

// The bits of the double nearest significand * 2^(exponent - 1023 - 63), for a significand
// with its top bit set and a double exponent from 1 to 2046, less the sign: 52 bits kept
// below the top one. The integer bit lands in the exponent field, hence exponent - 1; a
// carry out of the 53 bits moves into it by itself, up to the infinity's bits, which
// then mean an overflow.
constexpr std::uint64_t NormalDoubleMagnitude(int exponent, std::uint64_t significand) {
    namespace d = double_format;
    constexpr std::uint64_t half = std::uint64_t{1} << (d::DroppedBits - 1);
    std::uint64_t kept = significand >> d::DroppedBits;
    const std::uint64_t rest = significand & ((half << 1) - 1);
    kept += (rest > half) | ((rest == half) & (kept & 1));
    return (static_cast<std::uint64_t>(exponent - 1) << d::FractionBits) + kept;
}

// The operations when an operand is not normal.
TExtendedResult AddSpecial(TExtended a, TExtended b);
TExtendedResult MultiplySpecial(TExtended a, TExtended b);
TExtendedResult DivideSpecial(TExtended a, TExtended b);
TDoubleResult ToDoubleSpecial(TExtended value);

}  // namespace calc::extended_detail

namespace calc {

// Zeros are common in a calculation, so their plain cases are here too.
inline TExtendedResult Add(TExtended a, TExtended b) {
    using namespace extended_detail;
    if (!IsNormal(a) || !IsNormal(b)) {
        if (a.IsZero() && IsNormal(b)) return {b, TFloatFlags::None};
        if (b.IsZero() && IsNormal(a)) return {a, TFloatFlags::None};
        return AddSpecial(a, b);
    }
    const TFinite x = FiniteOf(a);
    const TFinite y = FiniteOf(b);
    return MagnitudeBelow(x, y) ? AddFinite(y, x) : AddFinite(x, y);
}

inline TExtendedResult Multiply(TExtended a, TExtended b) {
    using namespace extended_detail;
    if (!IsNormal(a) || !IsNormal(b)) {
        if ((a.IsZero() && IsNormal(b)) || (b.IsZero() && IsNormal(a))) {
            return {TExtended::FromBits(a.Negative() != b.Negative(), 0, 0), TFloatFlags::None};
        }
        return MultiplySpecial(a, b);
    }
    return MultiplyFinite(FiniteOf(a), FiniteOf(b));
}

inline TExtendedResult Divide(TExtended a, TExtended b) {
    using namespace extended_detail;
    if (!IsNormal(a) || !IsNormal(b)) {
        if (a.IsZero() && IsNormal(b)) {
            return {TExtended::FromBits(a.Negative() != b.Negative(), 0, 0), TFloatFlags::None};
        }
        return DivideSpecial(a, b);
    }
    return DivideFinite(FiniteOf(a), FiniteOf(b));
}

inline TExtendedDivisor::TExtendedDivisor(TExtended divisor) : divisor_(divisor) {
    if (extended_detail::IsNormal(divisor)) {
        reciprocal_ = extended_detail::Reciprocal(divisor.Significand());
    }
}

inline TExtendedResult TExtendedDivisor::Divide(TExtended dividend) const {
    using namespace extended_detail;
    if (!IsNormal(dividend) || !IsNormal(divisor_)) return calc::Divide(dividend, divisor_);
    return RoundToExtended(QuotientOf(FiniteOf(dividend), FiniteOf(divisor_),
                                      ByReciprocal(divisor_.Significand(), reciprocal_)));
}

inline TDoubleResult ToDouble(TExtended value) {
    using namespace extended_detail;
    // A normal value whose double is normal too: 52 bits kept below the top one.
    namespace d = double_format;
    const int exponent = value.Exponent() - Bias + d::Bias;
    if (static_cast<unsigned>(exponent - 1) >= d::SpecialExponent - 1 ||
        (value.Significand() & IntegerBit) == 0) {
        if (value.IsZero()) {
            return {std::bit_cast<double>(value.Negative() ? d::SignBit : 0), TFloatFlags::None};
        }
        return ToDoubleSpecial(value);
    }
    const std::uint64_t bits = NormalDoubleMagnitude(exponent, value.Significand());
    const std::uint64_t sign = value.Negative() ? d::SignBit : 0;
    // Inexact when a bit below the double's is set.
    const TFloatFlags flags = (value.Significand() << (64 - d::DroppedBits)) != 0
                                  ? TFloatFlags::Inexact
                                  : TFloatFlags::None;
    if (bits >= d::InfinityBits) {
        return {std::bit_cast<double>(sign | bits), flags | TFloatFlags::Overflow};
    }
    return {std::bit_cast<double>(sign | bits), flags};
}

}  // namespace calc
