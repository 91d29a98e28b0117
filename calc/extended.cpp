#include "calc/extended.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace calc {

namespace extended_detail {

namespace {

constexpr TExtended DefaultNaN = TExtended::FromBits(true, SpecialExponent, IntegerBit | QuietBit);

enum class TKind { Zero, Finite, Infinity, NaN, Unsupported };

TKind KindOf(TExtended value) {
    const int exponent = value.Exponent();
    const std::uint64_t significand = value.Significand();
    if (exponent == 0) return significand == 0 ? TKind::Zero : TKind::Finite;
    if ((significand & IntegerBit) == 0) return TKind::Unsupported;
    if (exponent != SpecialExponent) return TKind::Finite;
    return significand == IntegerBit ? TKind::Infinity : TKind::NaN;
}

// A denormal, or a pseudo-denormal, has the value it would have under exponent 1.
TFinite Normalized(TExtended value) {
    const std::uint64_t significand = value.Significand();
    if (value.Exponent() != 0) return FiniteOf(value);
    const int shift = std::countl_zero(significand);
    return {value.Negative(), 1 - shift, significand << shift};
}

bool IsSignaling(TExtended value, TKind kind) {
    return kind == TKind::NaN && (value.Significand() & QuietBit) == 0;
}

TExtended Infinity(bool negative) {
    return TExtended::FromBits(negative, SpecialExponent, IntegerBit);
}

TExtended Zero(bool negative) { return TExtended::FromBits(negative, 0, 0); }

// The result of an operation with a NaN or unsupported operand.
TExtendedResult PropagatedNaN(TExtended a, TKind aKind, TExtended b, TKind bKind) {
    if (aKind == TKind::Unsupported || bKind == TKind::Unsupported) {
        return {DefaultNaN, TFloatFlags::Invalid};
    }
    const bool aSignaling = IsSignaling(a, aKind);
    const bool bSignaling = IsSignaling(b, bKind);
    const TFloatFlags flags = aSignaling || bSignaling ? TFloatFlags::Invalid : TFloatFlags::None;
    TExtended chosen = a;
    if (aKind != TKind::NaN) {
        chosen = b;
    } else if (bKind != TKind::NaN) {
        chosen = a;
    } else if (aSignaling != bSignaling) {
        chosen = aSignaling ? b : a;
    } else if (a.Significand() != b.Significand()) {
        chosen = a.Significand() > b.Significand() ? a : b;
    } else {
        chosen = a.Negative() ? b : a;
    }
    return {
        TExtended::FromBits(chosen.Negative(), SpecialExponent, chosen.Significand() | QuietBit),
        flags};
}

TExtendedResult Exactly(const TFinite& value) {
    return RoundToExtended(value.negative, value.exponent, value.significand, 0);
}

}  // namespace

// Below the normal range the value is denormalised first; it is tiny when even its rounding
// to 64 bits with an unbounded exponent stays below the smallest normal.
TExtendedResult RoundOutOfRange(bool negative, int exponent, std::uint64_t high,
                                std::uint64_t low) {
    TFloatFlags flags = TFloatFlags::None;
    if (exponent <= 0) {
        const bool tiny = exponent < 0 || high != ~std::uint64_t{0} || low < IntegerBit;
        ShiftRightJamming(high, low, 1 - exponent);
        if (tiny && low != 0) flags |= TFloatFlags::Underflow;
        exponent = 0;
    }
    if (low != 0) flags |= TFloatFlags::Inexact;
    if (low > IntegerBit || (low == IntegerBit && (high & 1) != 0)) {
        ++high;
        if (high == 0) {
            high = IntegerBit;
            ++exponent;
        } else if (exponent == 0 && high == IntegerBit) {
            exponent = 1;  // a denormal rounded up to the smallest normal
        }
    }
    if (exponent >= SpecialExponent) {
        return {Infinity(negative), flags | TFloatFlags::Overflow | TFloatFlags::Inexact};
    }
    return {TExtended::FromBits(negative, static_cast<std::uint16_t>(exponent), high), flags};
}

TExtendedResult AddSpecial(TExtended a, TExtended b) {
    const TKind aKind = KindOf(a);
    const TKind bKind = KindOf(b);
    if (aKind == TKind::Finite && bKind == TKind::Finite) {
        const TFinite x = Normalized(a);
        const TFinite y = Normalized(b);
        return MagnitudeBelow(x, y) ? AddFinite(y, x) : AddFinite(x, y);
    }
    if (aKind >= TKind::NaN || bKind >= TKind::NaN) return PropagatedNaN(a, aKind, b, bKind);
    if (aKind == TKind::Infinity || bKind == TKind::Infinity) {
        if (aKind == bKind && a.Negative() != b.Negative())
            return {DefaultNaN, TFloatFlags::Invalid};
        return {Infinity(aKind == TKind::Infinity ? a.Negative() : b.Negative()),
                TFloatFlags::None};
    }
    if (aKind == TKind::Zero && bKind == TKind::Zero) {
        return {Zero(a.Negative() && b.Negative()), TFloatFlags::None};
    }
    return Exactly(Normalized(aKind == TKind::Zero ? b : a));
}

TExtendedResult MultiplySpecial(TExtended a, TExtended b) {
    const TKind aKind = KindOf(a);
    const TKind bKind = KindOf(b);
    if (aKind == TKind::Finite && bKind == TKind::Finite) {
        return MultiplyFinite(Normalized(a), Normalized(b));
    }
    if (aKind >= TKind::NaN || bKind >= TKind::NaN) return PropagatedNaN(a, aKind, b, bKind);
    const bool negative = a.Negative() != b.Negative();
    if (aKind == TKind::Infinity || bKind == TKind::Infinity) {
        if (aKind == TKind::Zero || bKind == TKind::Zero) return {DefaultNaN, TFloatFlags::Invalid};
        return {Infinity(negative), TFloatFlags::None};
    }
    return {Zero(negative), TFloatFlags::None};
}

TExtendedResult DivideSpecial(TExtended a, TExtended b) {
    const TKind aKind = KindOf(a);
    const TKind bKind = KindOf(b);
    if (aKind == TKind::Finite && bKind == TKind::Finite) {
        return DivideFinite(Normalized(a), Normalized(b));
    }
    if (aKind >= TKind::NaN || bKind >= TKind::NaN) return PropagatedNaN(a, aKind, b, bKind);
    const bool negative = a.Negative() != b.Negative();
    if (aKind == bKind && aKind != TKind::Finite) return {DefaultNaN, TFloatFlags::Invalid};
    if (aKind == TKind::Infinity) return {Infinity(negative), TFloatFlags::None};
    if (bKind == TKind::Zero) return {Infinity(negative), TFloatFlags::DivideByZero};
    return {Zero(negative), TFloatFlags::None};
}

TDoubleResult ToDoubleSpecial(TExtended value) {
    const TKind kind = KindOf(value);
    namespace d = double_format;
    const std::uint64_t sign = value.Negative() ? d::SignBit : 0;
    switch (kind) {
        case TKind::Zero:
            return {std::bit_cast<double>(sign), TFloatFlags::None};
        case TKind::Infinity:
            return {std::bit_cast<double>(sign | d::InfinityBits), TFloatFlags::None};
        case TKind::Unsupported:
            return {std::bit_cast<double>(d::SignBit | d::InfinityBits | d::QuietBit),
                    TFloatFlags::Invalid};
        case TKind::NaN: {
            const std::uint64_t fraction =
                (value.Significand() >> d::DroppedBits) & d::FractionMask;
            return {std::bit_cast<double>(sign | d::InfinityBits | fraction | d::QuietBit),
                    IsSignaling(value, kind) ? TFloatFlags::Invalid : TFloatFlags::None};
        }
        case TKind::Finite:
            break;
    }
    const TFinite finite = Normalized(value);
    // The double's biased exponent for this value's top bit, and how far below the top bit
    // the double keeps its last one: 52 bits for a normal, fewer for a denormal.
    const int exponent = finite.exponent - Bias + d::Bias;
    if (exponent >= d::SpecialExponent) {
        return {std::bit_cast<double>(sign | d::InfinityBits),
                TFloatFlags::Overflow | TFloatFlags::Inexact};
    }
    const int shift = exponent >= 1 ? d::DroppedBits : d::DroppedBits + 1 - exponent;
    std::uint64_t kept = 0;
    std::uint64_t rest = 0;  // the bits below `kept`, as a fraction of 2^64
    if (shift < 64) {
        kept = finite.significand >> shift;
        rest = finite.significand << (64 - shift);
    } else {
        rest = shift == 64 ? finite.significand : 1;
    }
    TFloatFlags flags = rest != 0 ? TFloatFlags::Inexact : TFloatFlags::None;
    if (exponent <= 0) {
        // Tiny unless the rounding to 53 bits would reach the smallest normal.
        const bool tiny = exponent < 0 || finite.significand < ~std::uint64_t{0}
                                                                   << (d::DroppedBits - 1);
        if (tiny && rest != 0) flags |= TFloatFlags::Underflow;
    }
    if (rest > IntegerBit || (rest == IntegerBit && (kept & 1) != 0)) ++kept;
    // A normal's integer bit lands in the exponent field, hence exponent - 1; a carry out of
    // the 53 bits moves into it by itself. A denormal that rounds up to 2^52 is the smallest
    // normal, which those bits encode.
    const std::uint64_t bits =
        exponent >= 1 ? (static_cast<std::uint64_t>(exponent - 1) << d::FractionBits) + kept : kept;
    if (bits >= d::InfinityBits) {
        return {std::bit_cast<double>(sign | d::InfinityBits),
                flags | TFloatFlags::Overflow | TFloatFlags::Inexact};
    }
    return {std::bit_cast<double>(sign | bits), flags};
}

TComparison CompareValues(TExtended a, TExtended b) {
    const TKind aKind = KindOf(a);
    const TKind bKind = KindOf(b);
    if (aKind >= TKind::NaN || bKind >= TKind::NaN) {
        const bool invalid = aKind == TKind::Unsupported || bKind == TKind::Unsupported ||
                             IsSignaling(a, aKind) || IsSignaling(b, bKind);
        return {std::partial_ordering::unordered,
                invalid ? TFloatFlags::Invalid : TFloatFlags::None};
    }
    const bool aNegative = aKind != TKind::Zero && a.Negative();
    const bool bNegative = bKind != TKind::Zero && b.Negative();
    if (aKind == TKind::Zero && bKind == TKind::Zero)
        return {std::partial_ordering::equivalent, TFloatFlags::None};
    if (aNegative != bNegative) {
        return {aNegative ? std::partial_ordering::less : std::partial_ordering::greater,
                TFloatFlags::None};
    }
    // Magnitudes as (exponent, significand): zero below every other, infinity above.
    const auto magnitude = [](TExtended value, TKind kind) {
        if (kind == TKind::Zero) return std::pair<int, std::uint64_t>{-SpecialExponent, 0};
        const TFinite finite = Normalized(value);
        return std::pair<int, std::uint64_t>{finite.exponent, finite.significand};
    };
    // Compared part by part: Emscripten's C++ library has no <=> for pairs.
    const auto [aExponent, aSignificand] = magnitude(a, aKind);
    const auto [bExponent, bSignificand] = magnitude(b, bKind);
    const std::partial_ordering order =
        aExponent != bExponent ? aExponent <=> bExponent : aSignificand <=> bSignificand;
    return {aNegative ? 0 <=> order : order, TFloatFlags::None};
}

}  // namespace extended_detail

using namespace extended_detail;

TComparison Compare(TExtended a, TExtended b) { return CompareValues(a, b); }

// ---- Decimal to extended.

namespace {

// A natural number of any size, as 32-bit limbs from the lowest.
class TBigNatural {
public:
    explicit TBigNatural(std::uint64_t value = 0) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfFive(std::int64_t exponent) {
        constexpr std::uint32_t fiveToThe13 = 1220703125;
        for (; exponent >= 13; exponent -= 13) MultiplyAdd(fiveToThe13, 0);
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(std::int64_t count) {
        if (limbs_.empty() || count == 0) return;
        const auto words = static_cast<std::size_t>(count / 32);
        const int bits = static_cast<int>(count % 32);
        if (bits != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - bits);
                limb = (limb << bits) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), words, 0);
    }

    void ShiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            limbs_[i] = (limbs_[i] >> 1) | (next << 31);
        }
        Trim();
    }

    // *this -= other, for other <= *this.
    void Subtract(const TBigNatural& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                      (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        Trim();
    }

    friend std::strong_ordering operator<=>(const TBigNatural& a, const TBigNatural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
        // From the top limb down; Emscripten's C++ library has no three-way lexicographic
        // comparison.
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
        }
        return std::strong_ordering::equal;
    }

    bool IsZero() const { return limbs_.empty(); }

    std::int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        return static_cast<std::int64_t>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
    }

    // The 64 bits from bit `start` up (bits below 0 read as zeros).
    std::uint64_t BitsFrom(std::int64_t start) const {
        std::uint64_t bits = 0;
        for (int i = 63; i >= 0; --i) bits = (bits << 1) | Bit(start + i);
        return bits;
    }

    bool AnyBitBelow(std::int64_t end) const {
        for (std::int64_t i = 0; i < end && i / 32 < static_cast<std::int64_t>(limbs_.size());
             i += 32) {
            const std::int64_t count = std::min<std::int64_t>(32, end - i);
            const std::uint32_t limb = limbs_[static_cast<std::size_t>(i / 32)];
            if ((count == 32 ? limb : limb & ((std::uint32_t{1} << count) - 1)) != 0) return true;
        }
        return false;
    }

private:
    std::uint64_t Bit(std::int64_t index) const {
        if (index < 0 || index / 32 >= static_cast<std::int64_t>(limbs_.size())) return 0;
        return (limbs_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1;
    }

    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// number * 2^exponentOfBitZero, plus something smaller than its lowest bit when `sticky`,
// rounded to the format.
TExtendedResult RoundBig(const TBigNatural& number, std::int64_t exponentOfBitZero, bool sticky) {
    const std::int64_t length = number.BitLength();
    const std::uint64_t high = number.BitsFrom(length - 64);
    const std::uint64_t low =
        number.BitsFrom(length - 128) | (sticky || number.AnyBitBelow(length - 128) ? 1 : 0);
    const std::int64_t exponent = length - 1 + exponentOfBitZero + Bias;
    return RoundToExtended(false, static_cast<int>(exponent), high, low);
}

// The significant digits of a decimal, the two pieces of its text taken as one string.
class TDecimalDigits {
public:
    TDecimalDigits(std::string_view leading, std::string_view trailing)
        : leading_(leading), trailing_(trailing) {}

    std::size_t Size() const { return leading_.size() + trailing_.size(); }
    char operator[](std::size_t i) const {
        return i < leading_.size() ? leading_[i] : trailing_[i - leading_.size()];
    }

    // Leading zeros dropped; trailing zeros dropped, their count returned.
    std::size_t Trim() {
        while (!leading_.empty() && leading_.front() == '0') leading_.remove_prefix(1);
        if (leading_.empty()) {
            while (!trailing_.empty() && trailing_.front() == '0') trailing_.remove_prefix(1);
        }
        std::size_t zeros = DropTrailingZeros(trailing_);
        if (trailing_.empty()) zeros += DropTrailingZeros(leading_);
        return zeros;
    }

    // The digits as an integer, for at most 19 of them.
    std::uint64_t SmallValue() const {
        std::uint64_t value = 0;
        for (const char digit : leading_)
            value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        for (const char digit : trailing_)
            value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        return value;
    }

private:
    static std::size_t DropTrailingZeros(std::string_view& piece) {
        std::size_t zeros = 0;
        for (; !piece.empty() && piece.back() == '0'; ++zeros) piece.remove_suffix(1);
        return zeros;
    }

    std::string_view leading_;
    std::string_view trailing_;
};

// 10^0 ... 10^27, each exact: 5^27 < 2^64.
constexpr int MaxExactPowerOfTen = 27;
constexpr std::array<TExtended, MaxExactPowerOfTen + 1> ExactPowersOfTen = [] {
    std::array<TExtended, MaxExactPowerOfTen + 1> powers{};
    std::uint64_t powerOfFive = 1;
    for (int i = 0; i <= MaxExactPowerOfTen; ++i, powerOfFive *= 5) {
        const TExtended five = ExtendedFromUint64(powerOfFive);
        powers[static_cast<std::size_t>(i)] = TExtended::FromBits(
            false, static_cast<std::uint16_t>(five.Exponent() + i), five.Significand());
    }
    return powers;
}();

constexpr std::size_t MaxFastDigits = 19;  // 10^19 - 1 < 2^64

// The longest halfway point between two extended values, (2^65 - 1) * 2^-16446, has 11515
// significant digits: digits past these only ever tell which side of the last kept one the
// value lies, which a sticky bit carries.
constexpr std::size_t MaxSignificantDigits = 11520;

// Decimal exponents beyond which a value certainly overflows (at 10^4933, above the largest
// finite value, 1.19e4932) or rounds to zero (below 10^-4951, under half the smallest
// denormal, 1.82e-4951).
constexpr std::int64_t OverflowingDecimalExponent = 4933;
constexpr std::int64_t VanishingDecimalExponent = -4951;

// The digits, of any number, times 10^scale, through integers as large as it takes.
TExtendedResult ExactlyRounded(const TDecimalDigits& digits, std::int64_t scale) {
    const std::size_t count = std::min(digits.Size(), MaxSignificantDigits);
    // Trailing zeros are gone, so a digit left out is a non-zero one.
    const bool truncated = count < digits.Size();
    scale += static_cast<std::int64_t>(digits.Size() - count);
    TBigNatural number;
    for (std::size_t i = 0; i < count;) {
        std::uint32_t chunk = 0;
        std::uint32_t factor = 1;
        for (int j = 0; j < 9 && i < count; ++j, ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            factor *= 10;
        }
        number.MultiplyAdd(factor, chunk);
    }
    if (scale >= 0) {
        number.MultiplyByPowerOfFive(scale);
        return RoundBig(number, scale, truncated);
    }
    // number / 10^t = number / 5^t * 2^-t: 66 or 67 bits of the quotient and the remainder.
    TBigNatural divisor(1);
    divisor.MultiplyByPowerOfFive(-scale);
    // Either side shifted so that the dividend has 66 bits more than the divisor.
    const std::int64_t shift = divisor.BitLength() - number.BitLength() + 66;
    if (shift >= 0) {
        number.ShiftLeft(shift);
    } else {
        divisor.ShiftLeft(-shift);
    }
    constexpr int quotientBits = 67;
    divisor.ShiftLeft(quotientBits - 1);
    std::uint64_t quotientHigh = 0;
    std::uint64_t quotientLow = 0;
    for (int bit = quotientBits - 1; bit >= 0; --bit) {
        ShiftLeft(quotientHigh, quotientLow, 1);
        if (number >= divisor) {
            number.Subtract(divisor);
            quotientLow |= 1;
        }
        divisor.ShiftRightOne();
    }
    const int length = 128 - (quotientHigh != 0 ? std::countl_zero(quotientHigh)
                                                : 64 + std::countl_zero(quotientLow));
    ShiftLeft(quotientHigh, quotientLow, 128 - length);
    const bool sticky = truncated || !number.IsZero();
    const std::int64_t exponent = length - 1 + scale - shift + Bias;
    return RoundToExtended(false, static_cast<int>(exponent), quotientHigh,
                           quotientLow | (sticky ? 1 : 0));
}

}  // namespace

TExtendedResult ExtendedFromDecimal(std::string_view leading, std::string_view trailing,
                                    std::int64_t scale) {
    // Scales this far out give the same infinity or zero as any farther, and leave room for
    // the digits' count in the sums below.
    constexpr std::int64_t farthestScale = std::int64_t{1} << 40;
    scale = std::clamp(scale, -farthestScale, farthestScale);
    TDecimalDigits digits(leading, trailing);
    scale += static_cast<std::int64_t>(digits.Trim());
    const std::size_t count = digits.Size();
    if (count == 0) return {TExtended(), TFloatFlags::None};
    if (count <= MaxFastDigits && scale >= -MaxExactPowerOfTen && scale <= MaxExactPowerOfTen) {
        // Both factors exact, so one operation rounds correctly by itself.
        const TExtended exact = ExtendedFromUint64(digits.SmallValue());
        if (scale == 0) return {exact, TFloatFlags::None};
        return scale > 0 ? Multiply(exact, ExactPowersOfTen[static_cast<std::size_t>(scale)])
                         : Divide(exact, ExactPowersOfTen[static_cast<std::size_t>(-scale)]);
    }
    // The value lies in [10^(decimalExponent - 1), 10^decimalExponent).
    const std::int64_t decimalExponent = static_cast<std::int64_t>(count) + scale;
    if (decimalExponent - 1 >= OverflowingDecimalExponent) {
        return {Infinity(false), TFloatFlags::Overflow | TFloatFlags::Inexact};
    }
    if (decimalExponent <= VanishingDecimalExponent) {
        return {TExtended(), TFloatFlags::Underflow | TFloatFlags::Inexact};
    }
    return ExactlyRounded(digits, scale);
}

}  // namespace calc
