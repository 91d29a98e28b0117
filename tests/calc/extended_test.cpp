// The extended arithmetic's results written out bit for bit, so that every processor checks
// them; on x86-64, extended_x87_test.cpp also holds each operation against the x87.
#include "calc/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/calc/extended_operands.h"

namespace {

using calc::TExtended;
using calc::TExtendedResult;
using extended_operands::Bits;
using extended_operands::Describe;
using extended_operands::FlagBits;

// The flags as plain numbers: expected sets can be joined with |, compared with FlagBits of a
// result, and written as 0 where no flag may be raised.
constexpr unsigned Invalid = FlagBits(calc::TFloatFlags::Invalid);
constexpr unsigned DivideByZero = FlagBits(calc::TFloatFlags::DivideByZero);
constexpr unsigned Overflow = FlagBits(calc::TFloatFlags::Overflow);
constexpr unsigned Underflow = FlagBits(calc::TFloatFlags::Underflow);
constexpr unsigned Inexact = FlagBits(calc::TFloatFlags::Inexact);
// The integer bit, which this format stores explicitly. A normal value is significand *
// 2^(exponent - Bias - 63), so Top alone as the significand makes an exact power of two, and Top |
// 1 is one unit in the last place above it.
constexpr std::uint64_t Top = 1ULL << 63;
constexpr int Bias = 16383;

const TExtended One = Bits(false, Bias, Top);
const TExtended SmallestNormal = Bits(false, 1, Top);
const TExtended SmallestDenormal = Bits(false, 0, 1);
// Exponent 16383 with all 64 significand bits set. The significand is odd, so a tie above this
// value rounds up, out of the range.
const TExtended Largest = Bits(false, 0x7FFE, ~0ULL);
// Infinity needs the integer bit too: the same exponent with a zero significand is an encoding the
// x87 does not support.
const TExtended Infinity = Bits(false, 0x7FFF, Top);
// What an invalid operation gives when it has no NaN operand to pass on: negative, quiet, no
// payload.
const TExtended DefaultNaN = Bits(true, 0x7FFF, 0xC000000000000000);

// Compares the fields and not the numbers, so +0 differs from -0, a NaN can match a NaN down to
// its payload, and a pseudo-denormal differs from the normal of the same value. The flags must
// match exactly: an extra one fails as much as one left out.
testing::AssertionResult Is(const TExtendedResult& actual, TExtended value, unsigned flags) {
    if (actual.Value.Negative() == value.Negative() &&
        actual.Value.Exponent() == value.Exponent() &&
        actual.Value.Significand() == value.Significand() && FlagBits(actual.Flags) == flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << Describe(actual.Value) << " flags " << FlagBits(actual.Flags) << ", expected "
           << Describe(value) << " flags " << flags;
}

// Compares bits, because == on doubles would take -0 for 0 and could never accept an expected NaN.
// The message uses %a, whose hexadecimal form shows a double without decimal rounding.
testing::AssertionResult IsDouble(const calc::TDoubleResult& actual, double value, unsigned flags) {
    if (std::bit_cast<std::uint64_t>(actual.Value) == std::bit_cast<std::uint64_t>(value) &&
        FlagBits(actual.Flags) == flags) {
        return testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%a flags %u, expected %a flags %u", actual.Value,
                  FlagBits(actual.Flags), value, flags);
    return testing::AssertionFailure() << text;
}

TEST(Extended, ConvertsDoublesAndIntegersExactly) {
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(1.0), One, 0));
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(-0.0), Bits(true, 0, 0), 0));
    // The double nearest to 0.1 has the 53 bits 0x1999999999999A; moved up 11 places they are
    // 0xCCCCCCCCCCCCD000. The double's own rounding error is kept, unlike the decimal text 0.1
    // below, which gives a significand ending in CCCD.
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(0.1), Bits(false, Bias - 4, 0xCCCCCCCCCCCCD000), 0));
    // The extended exponent reaches far below the double's, so a denormal double comes out as a
    // normal value with its integer bit set.
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(std::numeric_limits<double>::denorm_min()),
                   Bits(false, Bias - 1074, Top), 0));
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(-std::numeric_limits<double>::infinity()),
                   Bits(true, 0x7FFF, Top), 0));
    // A signaling NaN comes out quiet, with its payload.
    EXPECT_TRUE(Is(calc::ExtendedFromDouble(std::bit_cast<double>(0x7FF0000000000001ULL)),
                   Bits(false, 0x7FFF, 0xC000000000000800), Invalid));

    // The integer conversions return a bare value, since 64 bits of significand hold any 64-bit
    // integer exactly. Wrapping it with no flags lets Is do the comparison.
    const auto is = [](TExtended actual, TExtended expected) {
        return Is({actual, calc::TFloatFlags::None}, expected, 0);
    };
    EXPECT_TRUE(is(calc::ExtendedFromUint64(0), Bits(false, 0, 0)));
    EXPECT_TRUE(is(calc::ExtendedFromUint64(~0ULL), Bits(false, Bias + 63, ~0ULL)));
    // 100 is 1100100 in binary, 1.1001 * 2^6: the leading one moves to the top bit, giving 0xC8 in
    // the highest byte and 6 above the bias.
    EXPECT_TRUE(is(calc::ExtendedFromUint64(100), Bits(false, Bias + 6, 0xC800000000000000)));
    // The magnitude 2^63 does not fit in int64, so this value shows whether the conversion copes
    // with a number whose signed negation overflows.
    EXPECT_TRUE(is(calc::ExtendedFromInt64(std::numeric_limits<std::int64_t>::min()),
                   Bits(true, Bias + 63, Top)));
    EXPECT_TRUE(is(calc::ExtendedFromInt64(-3), Bits(true, Bias + 1, 0xC000000000000000)));
}

TEST(Extended, RoundsToNearestTiesToEven) {
    const TExtended halfUnit = Bits(false, Bias - 64, Top);  // half a unit in the last place of 1
    // A tie between 1 and 1 + 2^-63 stays on even 1; from odd 1 + 2^-63 it goes up.
    EXPECT_TRUE(Is(calc::Add(One, halfUnit), One, Inexact));
    EXPECT_TRUE(
        Is(calc::Add(Bits(false, Bias, Top | 1), halfUnit), Bits(false, Bias, Top | 2), Inexact));
    // A hair above or below the tie decides it.
    EXPECT_TRUE(
        Is(calc::Add(One, Bits(false, Bias - 64, Top | 1)), Bits(false, Bias, Top | 1), Inexact));
    // The addend is 2^-64 - 2^-128, as close below half a unit of 1 as the format comes.
    EXPECT_TRUE(Is(calc::Add(One, Bits(false, Bias - 65, ~0ULL)), One, Inexact));
    // Rounding up 2 - 2^-63 carries out of the significand into the exponent.
    EXPECT_TRUE(
        Is(calc::Add(Bits(false, Bias, ~0ULL), halfUnit), Bits(false, Bias + 1, Top), Inexact));
    // An exact cancellation is +0, and -0 + -0 stays -0.
    EXPECT_TRUE(Is(calc::Add(One, Bits(true, Bias, Top)), Bits(false, 0, 0), 0));
    EXPECT_TRUE(Is(calc::Add(Bits(true, 0, 0), Bits(true, 0, 0)), Bits(true, 0, 0), 0));

    // The exact significand goes on as 1010... after its 64th bit, more than half a unit, so the
    // last digit A is rounded up to B.
    EXPECT_TRUE(Is(calc::Divide(One, Bits(false, Bias + 1, 0xC000000000000000)),
                   Bits(false, Bias - 2, 0xAAAAAAAAAAAAAAAB), Inexact));  // 1/3
    // The significand is that of 1/3 and only the exponent is one higher, as the quotient has
    // doubled.
    EXPECT_TRUE(
        Is(calc::Divide(Bits(false, Bias + 1, Top), Bits(false, Bias + 1, 0xC000000000000000)),
           Bits(false, Bias - 1, 0xAAAAAAAAAAAAAAAB), Inexact));  // 2/3
    // (2^32 + 1)^2 = 2^64 + 2^33 + 1: 65 bits, the last one a tie that stays even.
    const TExtended twoTo32Plus1 = Bits(false, Bias + 32, Top | (Top >> 32));
    // At exponent 64 a unit in the last place is 2. So 2^33 lands on bit 32, and the final 1 is
    // exactly half a unit.
    EXPECT_TRUE(Is(calc::Multiply(twoTo32Plus1, twoTo32Plus1),
                   Bits(false, Bias + 64, Top | (1ULL << 32)), Inexact));
}

// Bits shifted out below the two words still decide a tie: each case is a tie without them.
TEST(Extended, KeepsShiftedOutBitsForRounding) {
    // Aligned 65 places down, 1 + (-2^-65 (1 + 2^-63)) is just below 1 - 2^-65.
    EXPECT_TRUE(
        Is(calc::Add(One, Bits(true, Bias - 65, Top | 1)), Bits(false, Bias - 1, ~0ULL), Inexact));
    // Denormalised two places, (1 + 2^-63)^2 2^-16384 is 2^61 + 1/2 + 2^-65 denormal units.
    EXPECT_TRUE(Is(calc::Multiply(Bits(false, 1, Top | 1), Bits(false, Bias - 2, Top | 1)),
                   Bits(false, 0, (Top >> 2) | 1), Underflow | Inexact));
}

TEST(Extended, UnderflowsGraduallyAndOverflowsToInfinity) {
    const TExtended half = Bits(false, Bias - 1, Top);
    // An exact denormal reports nothing; one rounded reports underflow.
    EXPECT_TRUE(Is(calc::Multiply(SmallestNormal, half), Bits(false, 0, Top >> 1), 0));
    // Half of the smallest denormal is a tie between 0 and 1 denormal units, and the even one is
    // zero.
    EXPECT_TRUE(Is(calc::Multiply(SmallestDenormal, half), Bits(false, 0, 0), Underflow | Inexact));
    // Three quarters of a denormal unit is past the tie, so it rounds up to one unit.
    EXPECT_TRUE(Is(calc::Multiply(SmallestDenormal, Bits(false, Bias - 1, 0xC000000000000000)),
                   SmallestDenormal, Underflow | Inexact));
    // Tiny before rounding but not after: the smallest normal, inexact only.
    EXPECT_TRUE(Is(calc::Multiply(Bits(false, 1, Top | 1), Bits(false, Bias - 1, ~0ULL - 1)),
                   SmallestNormal, Inexact));
    // The largest denormal and the smallest one add up to the smallest normal.
    EXPECT_TRUE(Is(calc::Add(Bits(false, 0, Top - 1), SmallestDenormal), SmallestNormal, 0));

    EXPECT_TRUE(
        Is(calc::Multiply(Largest, Bits(false, Bias + 1, Top)), Infinity, Overflow | Inexact));
    // A unit in the last place of Largest is 2^16320 and the addend is 2^16319, exactly half of
    // it. The tie leaves the odd significand upwards and carries past the last finite exponent.
    EXPECT_TRUE(
        Is(calc::Add(Largest, Bits(false, 0x7FFE - 64, Top)), Infinity, Overflow | Inexact));
    // A quarter of a unit is below the tie, so the sum stays finite and is only inexact.
    EXPECT_TRUE(Is(calc::Add(Largest, Bits(false, 0x7FFE - 65, Top)), Largest, Inexact));
    EXPECT_TRUE(
        Is(calc::Divide(Largest, Bits(false, Bias - 1, Top)), Infinity, Overflow | Inexact));
}

TEST(Extended, SpecialOperandsAsTheX87) {
    const TExtended zero = Bits(false, 0, 0);
    EXPECT_TRUE(Is(calc::Divide(zero, zero), DefaultNaN, Invalid));
    EXPECT_TRUE(
        Is(calc::Divide(Bits(true, Bias, Top), zero), Bits(true, 0x7FFF, Top), DivideByZero));
    // Division by zero is reported only for a finite dividend: an infinite one gives an exact
    // infinity without flags, while zero over zero above is invalid.
    EXPECT_TRUE(Is(calc::Divide(Infinity, zero), Infinity, 0));
    EXPECT_TRUE(Is(calc::Divide(Infinity, Infinity), DefaultNaN, Invalid));
    EXPECT_TRUE(Is(calc::Multiply(Infinity, zero), DefaultNaN, Invalid));
    EXPECT_TRUE(Is(calc::Add(Infinity, Bits(true, 0x7FFF, Top)), DefaultNaN, Invalid));
    EXPECT_TRUE(Is(calc::Divide(One, Infinity), zero, 0));

    // Bit 62 tells the two kinds of NaN apart: set in the quiet one, clear in the signaling one,
    // whose payload is bit 61.
    const TExtended quiet = Bits(false, 0x7FFF, 0xC000000000000001);
    const TExtended signaling = Bits(false, 0x7FFF, 0xA000000000000000);
    EXPECT_TRUE(Is(calc::Add(One, quiet), quiet, 0));
    // Quieting sets bit 62 and keeps sign and payload, so 0xA0 in the top byte becomes 0xE0. Only
    // the signaling operand raises Invalid; the quiet one above passes through without a flag.
    EXPECT_TRUE(Is(calc::Add(signaling, One), Bits(false, 0x7FFF, 0xE000000000000000), Invalid));
    // A quiet NaN before a signaling one, whatever their significands.
    EXPECT_TRUE(Is(calc::Multiply(signaling, quiet), quiet, Invalid));
    // Of two quiet ones, the larger significand; for equal ones the positive sign.
    EXPECT_TRUE(Is(calc::Add(quiet, Bits(true, 0x7FFF, 0xC000000000000002)),
                   Bits(true, 0x7FFF, 0xC000000000000002), 0));
    EXPECT_TRUE(Is(calc::Add(Bits(true, 0x7FFF, 0xC000000000000001), quiet), quiet, 0));
    // Encodings the x87 does not support are invalid operands, and pseudo-denormals count as
    // the denormals of their value.
    EXPECT_TRUE(Is(calc::Add(Bits(false, 5, 0x1234), quiet), DefaultNaN, Invalid));
    // Exponent 0 is read with the scale of exponent 1, so with the integer bit set it has the
    // value of SmallestNormal. The result carries the canonical exponent 1.
    EXPECT_TRUE(Is(calc::Multiply(Bits(false, 0, Top), One), SmallestNormal, 0));
}

TEST(Extended, Compares) {
    // Keeps only the order; the flags are checked separately at the end for the two kinds of NaN.
    const auto order = [](TExtended a, TExtended b) { return calc::Compare(a, b).Order; };
    EXPECT_EQ(order(Bits(true, 0, 0), Bits(false, 0, 0)), std::partial_ordering::equivalent);
    EXPECT_EQ(order(SmallestDenormal, SmallestNormal), std::partial_ordering::less);
    EXPECT_EQ(order(Bits(true, 0, 1), Bits(false, 0, 0)), std::partial_ordering::less);
    EXPECT_EQ(order(Bits(true, 0x7FFF, Top), Bits(true, 0x7FFE, ~0ULL)),
              std::partial_ordering::less);
    // For negative values the larger magnitude is the smaller number: -1 is above -(1 + 2^-63).
    EXPECT_EQ(order(Bits(true, Bias, Top), Bits(true, Bias, Top | 1)),
              std::partial_ordering::greater);
    // Equal values in different encodings: comparing the exponent fields alone, 0 against 1, would
    // wrongly give less.
    EXPECT_EQ(order(Bits(false, 0, Top), SmallestNormal), std::partial_ordering::equivalent);
    const calc::TComparison quiet = calc::Compare(One, Bits(false, 0x7FFF, 0xC000000000000000));
    EXPECT_EQ(quiet.Order, std::partial_ordering::unordered);
    EXPECT_EQ(FlagBits(quiet.Flags), 0u);
    // With bit 62 clear this NaN is signaling, and unlike the quiet one it makes the comparison
    // invalid.
    EXPECT_EQ(FlagBits(calc::Compare(One, Bits(false, 0x7FFF, Top | 1)).Flags), Invalid);
}

TEST(Extended, RoundsToDoubleOnceAtTheDoubleRange) {
    constexpr double max = std::numeric_limits<double>::max();
    constexpr double denormMin = std::numeric_limits<double>::denorm_min();
    // 2^1024 - 2^970 is halfway between the largest double and 2^1024: from there on, infinity.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, Bias + 1023, 0xFFFFFFFFFFFFFC00)),
                         std::numeric_limits<double>::infinity(), Overflow | Inexact));
    // One extended unit below the halfway point, so the value still rounds to the largest double,
    // and overflow must not be reported.
    EXPECT_TRUE(
        IsDouble(calc::ToDouble(Bits(true, Bias + 1023, 0xFFFFFFFFFFFFFBFF)), -max, Inexact));
    EXPECT_TRUE(IsDouble(calc::ToDouble(Largest), std::numeric_limits<double>::infinity(),
                         Overflow | Inexact));
    // Below the normal range: ties to even among the denormals, zero under half the smallest.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, Bias - 1075, Top)), 0, Underflow | Inexact));
    // A single unit above half of the smallest denormal is enough to round up to it, where the
    // exact half above goes to zero.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, Bias - 1075, Top | 1)), denormMin,
                         Underflow | Inexact));
    // 1.5 times the smallest denormal lies halfway between one and two denormal units; two is the
    // even one.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, Bias - 1074, 0xC000000000000000)),
                         2 * denormMin, Underflow | Inexact));
    EXPECT_TRUE(IsDouble(calc::ToDouble(SmallestNormal), 0, Underflow | Inexact));
    // Just below the smallest normal double, rounding onto it: not tiny after rounding.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, Bias - 1023, 0xFFFFFFFFFFFFFC00)),
                         std::numeric_limits<double>::min(), Inexact));
    // A double's significand sits 11 bits lower, so the payload 0x800 arrives as 1. The NaN is
    // already quiet and raises nothing.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(true, 0x7FFF, 0xC000000000000800)),
                         std::bit_cast<double>(0xFFF8000000000001ULL), 0));
    // A nonzero exponent without the integer bit is an unsupported encoding: it becomes the
    // default NaN in the double's format, and not a zero.
    EXPECT_TRUE(IsDouble(calc::ToDouble(Bits(false, 7, 0)),
                         std::bit_cast<double>(0xFFF8000000000000ULL), Invalid));

    // Every double comes back as it went.
    std::mt19937_64 random(3);
    // Random bits reach every class of double. The expected flags are 0 even for denormals,
    // because an exact result reports no underflow. The fixed seed makes a failure repeatable.
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(random());
        // NaNs are left out: a signaling one would come back quiet, so its bits would differ.
        if (value != value) continue;
        ASSERT_TRUE(IsDouble(calc::ToDouble(calc::ExtendedFromDouble(value).Value), value, 0));
    }
}

// One text and its expected result. The digits of leading and trailing are read together as one
// integer, times 10^scale: "0012" and "500" with scale -3 are 12500 * 10^-3 = 12.5.
struct TDecimalCase {
    const char* name;
    std::string leading;
    std::string trailing;
    std::int64_t scale;
    TExtended value;
    unsigned flags;
};

// 2^-64 = 5.42101086242752217003726400434970855712890625e-20, so 1 + 2^-64 is halfway between
// 1 and the next value.
const std::string HalfUlpDigits =
    "0000000000000000000542101086242752217003726400434970855712890625";

TEST(Extended, ReadsDecimalsCorrectlyRounded) {
    // Puts the deciding 1 at the 12065th decimal, after the 64 digits of the tie and these 12000
    // zeros. A conversion that drops far digits without noting that they were nonzero would round
    // to even instead.
    const std::string farZeros(12000, '0');
    // The scales at the ends of int64 check that adding the number of digits to the scale does not
    // wrap around. Around the bottom, the smallest denormal is about 3.6e-4951 and half of it
    // about 1.8e-4951, so 2e-4951 rounds up to it and 1e-4951 down to zero. At the top, the
    // largest finite value is about 1.19e4932, so 1e4932 still fits and 1e4933 does not.
    const std::vector<TDecimalCase> cases = {
        {"nothing", "", "", 0, Bits(false, 0, 0), 0},
        {"zeros with a huge scale", "000", "00", 100000, Bits(false, 0, 0), 0},
        {"integer", "12", "", 0, Bits(false, Bias + 3, 0xC000000000000000), 0},
        {"a half, digits in the second piece", "", "5", -1, Bits(false, Bias - 1, Top), 0},
        {"leading and trailing zeros", "0012", "500", -3, Bits(false, Bias + 3, 0xC800000000000000),
         0},
        {"a tenth", "0", "1", -1, Bits(false, Bias - 4, 0xCCCCCCCCCCCCCCCD), Inexact},
        {"twenty digits", "18446744073709551617", "", 0, Bits(false, Bias + 64, Top), Inexact},
        {"a tie, to even", "1", HalfUlpDigits, -64, One, Inexact},
        {"a tie, touched above far away", "1", HalfUlpDigits + farZeros + "1", -12065,
         Bits(false, Bias, Top | 1), Inexact},
        {"a tie, touched above by the remainder of the division", "1",
         HalfUlpDigits + std::string(36, '0') + "1", -101, Bits(false, Bias, Top | 1), Inexact},
        {"a tie, touched above below the top 128 bits",
         "23384026197294446692526607923688757715991623892993", "", 0,  // (2^64 + 1) 2^100 + 1
         Bits(false, Bias + 164, Top | 1), Inexact},
        {"just below a tie, long", "1", HalfUlpDigits.substr(0, 63) + "4" + std::string(3000, '9'),
         -3064, One, Inexact},
        {"near the top", "1", "", 4932, Bits(false, 0x7FFE, 0xD72CB2A95C7EF6CD), Inexact},
        {"beyond the top", "1", "", 4933, Infinity, Overflow | Inexact},
        {"far beyond the top", "1", "", 1000000, Infinity, Overflow | Inexact},
        {"the largest scale", "1", "", std::numeric_limits<std::int64_t>::max(), Infinity,
         Overflow | Inexact},
        {"trailing zeros at the largest scale", "10", "", std::numeric_limits<std::int64_t>::max(),
         Infinity, Overflow | Inexact},
        {"the smallest scale", "5", "", std::numeric_limits<std::int64_t>::min(), Bits(false, 0, 0),
         Underflow | Inexact},
        {"the smallest denormal, from above half of it", "2", "", -4951, SmallestDenormal,
         Underflow | Inexact},
        {"below half the smallest denormal", "1", "", -4951, Bits(false, 0, 0),
         Underflow | Inexact},
        {"long digits far below the range", "", std::string(5000, '7'), -10000, Bits(false, 0, 0),
         Underflow | Inexact},
    };
    for (const TDecimalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            Is(calc::ExtendedFromDecimal(c.leading, c.trailing, c.scale), c.value, c.flags));
        // The same digits split anywhere else give the same value.
        const std::string digits = c.leading + c.trailing;
        // The scale belongs to the last digit and not to the point where the pieces meet, so it
        // stays the same when all digits move into the first piece.
        EXPECT_TRUE(Is(calc::ExtendedFromDecimal(digits, "", c.scale), c.value, c.flags));
    }
}

// Where the compiler has 128-bit integers the arithmetic uses them; the 32-bit halves that
// stand in elsewhere must give the same.
TEST(Extended, WideArithmeticInHalvesAgrees) {
    namespace detail = calc::extended_detail;
    extended_operands::TRandomOperands random(5);
    for (int i = 0; i < 200000; ++i) {
        // Significand favours runs of ones and zeros, which bring about carries between the halves
        // far more often than uniform bits would.
        const std::uint64_t a = random.Significand();
        const std::uint64_t b = random.Significand();
        const detail::TWide wide = detail::MultiplyWide(a, b);
        const detail::TWide halves = detail::MultiplyWideInHalves(a, b);
        ASSERT_TRUE(wide.high == halves.high && wide.low == halves.low) << a << " * " << b;
        // Setting the top bit makes the divisor normalised, as the significand of a canonical
        // normal value is, and rules out zero.
        const std::uint64_t divisor = b | Top;
        // The high word must stay below the divisor, or the quotient would need more than 64 bits.
        // The remainder of a random word meets this for any divisor.
        const std::uint64_t high = a % divisor;
        const detail::TWide quotient = detail::DivideWide(high, b, divisor);
        const detail::TWide inHalves = detail::DivideWideInHalves(high, b, divisor);
        ASSERT_TRUE(quotient.high == inHalves.high && quotient.low == inHalves.low)
            << high << ":" << b << " / " << divisor;
        const detail::TWide byReciprocal =
            detail::DivideWideByReciprocal(high, b, divisor, detail::Reciprocal(divisor));
        ASSERT_TRUE(quotient.high == byReciprocal.high && quotient.low == byReciprocal.low)
            << high << ":" << b << " / " << divisor << " by its reciprocal";
    }
    // One of the rare divisions whose estimate by the reciprocal is one too low twice.
    constexpr std::uint64_t high = 0x65760CD2EE019696, low = 0xE0C3A9B12C4BFFBB;
    // Written out because random draws cannot be relied on to meet such a case. The operands keep
    // the loop's conditions: the top bit of the divisor is set and high is below it.
    constexpr std::uint64_t divisor = 0x8049C311F89B92F4;
    const detail::TWide quotient = detail::DivideWide(high, low, divisor);
    const detail::TWide byReciprocal =
        detail::DivideWideByReciprocal(high, low, divisor, detail::Reciprocal(divisor));
    EXPECT_TRUE(quotient.high == byReciprocal.high && quotient.low == byReciprocal.low);
}

// A divisor prepared once divides as Divide does, whatever the operands' classes.
TEST(Extended, PreparedDivisorDividesAsDivide) {
    std::vector<TExtended> divisors = extended_operands::EdgeValues();
    // Copied before the random values are added, so every edge value is divided by every edge
    // value, in both signs.
    std::vector<TExtended> dividends = divisors;
    extended_operands::TRandomOperands random(11);
    for (int i = 0; i < 2000; ++i) divisors.push_back(random.AnyEncoding());
    for (int i = 0; i < 200; ++i) dividends.push_back(random.AnyEncoding());
    for (const TExtended b : divisors) {
        // Built once and used for the whole row of dividends, so a division that disturbed the
        // prepared state would show in a later one.
        const calc::TExtendedDivisor divisor(b);
        for (const TExtended a : dividends) {
            // This checks agreement only, in value, NaN payload and flags; that Divide itself is
            // right rests on the results written out in the tests above.
            const TExtendedResult expected = calc::Divide(a, b);
            ASSERT_TRUE(Is(divisor.Divide(a), expected.Value, FlagBits(expected.Flags)))
                << Describe(a) << " / " << Describe(b);
        }
    }
}

}  // namespace
