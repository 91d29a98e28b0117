// The extended arithmetic against the x87 itself, its precision control set to 64 bits:
// every operation on the edge classes and on random operands, the decimal conversion
// against the C library's strtold, and the composition against the same steps on the
// hardware. Built on x86-64 only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "calc/composition.h"
#include "calc/errors.h"
#include "calc/extended.h"
#include "tests/extended_operands.h"
#include "tests/x87.h"

namespace {

using calc::TExtended;
using calc::TExtendedResult;
using extended_operands::Bits;
using extended_operands::TRandomOperands;

// Sign, four hex digits of exponent, a colon and sixteen of significand, so two encodings of the
// same number still print differently. 1.0 reads +3fff:8000000000000000. That is 22 characters,
// well within the buffer.
std::string Describe(TExtended value) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%04x:%016llx", value.Negative() ? '-' : '+',
                  static_cast<unsigned>(value.Exponent()),
                  static_cast<unsigned long long>(value.Significand()));
    return text;
}

// The raw bits come first because a NaN's payload and quiet bit may not show in the %a form.
std::string Describe(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%016llx (%a)",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), value);
    return text;
}

// Compares encodings, not numbers: +0 and -0 differ here, and a NaN matches a NaN with the same
// sign and payload, which a numeric comparison would never accept.
bool SameBits(TExtended a, TExtended b) {
    return a.Negative() == b.Negative() && a.Exponent() == b.Exponent() &&
           a.Significand() == b.Significand();
}

// A right value with wrong flags is a failure too. a and b serve the message alone, so a caller
// whose operand is no TExtended passes blanks and streams the real operand after the assertion.
testing::AssertionResult Agrees(const char* operation, TExtended a, TExtended b,
                                TExtendedResult ours, TExtendedResult hardware) {
    if (SameBits(ours.Value, hardware.Value) && ours.Flags == hardware.Flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << operation << "(" << Describe(a) << ", " << Describe(b) << "): ours "
           << Describe(ours.Value) << " flags " << ours.Flags << ", the x87's "
           << Describe(hardware.Value) << " flags " << hardware.Flags;
}

// std::partial_ordering is a class, not an enumeration, so it can't be switched on. Whatever is
// none of the first three is unordered, the outcome when a NaN takes part.
const char* OrderName(std::partial_ordering order) {
    if (order == std::partial_ordering::less) return "less";
    if (order == std::partial_ordering::greater) return "greater";
    if (order == std::partial_ordering::equivalent) return "equivalent";
    return "unordered";
}

// Runs the operations in the given operand order and returns the first disagreement. Divide and
// Compare depend on that order, so a caller that wants b against a as well has to ask for it.
testing::AssertionResult AgreesOnEverything(TExtended a, TExtended b) {
    for (const auto& [name, ours, hardware] :
         {std::tuple{"Add", calc::Add(a, b), x87::Add(a, b)},
          std::tuple{"Multiply", calc::Multiply(a, b), x87::Multiply(a, b)},
          std::tuple{"Divide", calc::Divide(a, b), x87::Divide(a, b)}}) {
        // AssertionResult converts to bool, so the detailed message is passed up unchanged to the
        // ASSERT_TRUE in the test.
        const testing::AssertionResult agrees = Agrees(name, a, b, ours, hardware);
        if (!agrees) return agrees;
    }
    const calc::TComparison ours = calc::Compare(a, b);
    const calc::TComparison hardware = x87::Compare(a, b);
    if (ours.Order != hardware.Order || ours.Flags != hardware.Flags) {
        return testing::AssertionFailure()
               << "Compare(" << Describe(a) << ", " << Describe(b) << "): ours "
               << OrderName(ours.Order) << " flags " << ours.Flags << ", the x87's "
               << OrderName(hardware.Order) << " flags " << hardware.Flags;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult AgreesOnDouble(TExtended value) {
    const calc::TDoubleResult ours = calc::ToDouble(value);
    const calc::TDoubleResult hardware = x87::ToDouble(value);
    // Compared as integers because == on doubles would reject two identical NaNs and accept +0 for
    // -0.
    if (std::bit_cast<std::uint64_t>(ours.Value) == std::bit_cast<std::uint64_t>(hardware.Value) &&
        ours.Flags == hardware.Flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "ToDouble(" << Describe(value) << "): ours " << Describe(ours.Value) << " flags "
           << ours.Flags << ", the x87's " << Describe(hardware.Value) << " flags "
           << hardware.Flags;
}

class ExtendedX87 : public testing::Test {
private:
    // gtest builds a new fixture for each test, so this is constructed before the test body and
    // lives until after it. The x87 calls need it: at a narrower precision setting the hardware
    // would round to fewer than 64 bits and the comparisons would fail.
    x87::TControlWordScope precision_{x87::ExtendedPrecision};
};

TEST_F(ExtendedX87, ArithmeticAgreesOnEdgeClasses) {
    const std::vector<TExtended> values = extended_operands::EdgeValues();
    for (const TExtended a : values) {
        // The full square of ordered pairs, so a / b and b / a are both tried, and each value also
        // meets itself.
        for (const TExtended b : values) {
            ASSERT_TRUE(AgreesOnEverything(a, b));
        }
    }
}

TEST_F(ExtendedX87, ArithmeticAgreesOnRandomOperands) {
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
    TRandomOperands random(20261222);
    for (int i = 0; i < 400000; ++i) {
        const TExtended a = random.AnyEncoding();
        ASSERT_TRUE(AgreesOnEverything(a, random.Near(a)));
    }
}

// Sums of operands a few bits apart and products of short significands end exactly on
// ties and carries; these are built to.
TEST_F(ExtendedX87, ArithmeticAgreesOnTiesAndCarries) {
    TRandomOperands random(7);
    for (int i = 0; i < 100000; ++i) {
        // The remainder runs from 0 to 0x7FFE, which leaves out 0x7FFF, the exponent of infinities
        // and NaNs.
        const int exponent = static_cast<int>(random.Next() % 0x7FFF);
        const TExtended a = random.Canonical(exponent);
        // Distances from 0 to 69 go past the 64 bits of a significand. At 64, with exponents large
        // enough not to be clamped, b's top bit is worth half of a's lowest bit: a significand of
        // 1 << 63 then makes an exact tie, and one more bit set in it breaks the tie.
        const int distance = static_cast<int>(random.Next() % 70);
        // b's lowest bits sit at and below a's rounding place.
        const TExtended b = Bits(random.Next() % 2 == 0, std::max(exponent - distance, 0),
                                 (random.Next() % 2 == 0 ? 1ULL << 63 : ~0ULL) |
                                     (random.Next() >> (random.Next() % 64)));
        ASSERT_TRUE(AgreesOnEverything(a, b));
        // Products of 32-bit significands are exact in 64 bits; one bit more ties.
        const TExtended c = Bits(false, exponent, (random.Next() | 1ULL << 63) & ~0ULL << 31);
        // Halving the exponent keeps the product in range while letting it reach the top. For
        // exponent 0x7FFE, d gets 0x3FFF, the product starts at 0x7FFE, and a carry out of the
        // significands' product overflows it.
        const TExtended d =
            Bits(true, 0x7FFE - exponent / 2, (random.Next() | 1ULL << 63) & ~0ULL << 32);
        ASSERT_TRUE(AgreesOnEverything(c, d));
    }
}

TEST_F(ExtendedX87, ToDoubleAgrees) {
    for (const TExtended value : extended_operands::EdgeValues()) {
        ASSERT_TRUE(AgreesOnDouble(value));
    }
    TRandomOperands random(11);
    for (int i = 0; i < 200000; ++i) {
        ASSERT_TRUE(AgreesOnDouble(random.AnyEncoding()));
    }
}

TEST_F(ExtendedX87, FromDoubleAgrees) {
    // The three bit patterns are NaNs at the ends of their kinds: the smallest and the largest
    // signaling payload, with the top fraction bit clear, and the quiet NaN with all fraction bits
    // set. They show whether the payload survives widening and whether the invalid flag agrees.
    std::vector<double> values = {0.0,
                                  1.0,
                                  0.1,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min() / 3,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::signaling_NaN(),
                                  std::bit_cast<double>(0x7FF0000000000001ULL),
                                  std::bit_cast<double>(0x7FF7FFFFFFFFFFFFULL),
                                  std::bit_cast<double>(0x7FFFFFFFFFFFFFFFULL)};
    std::mt19937_64 random(13);
    for (int i = 0; i < 100000; ++i) values.push_back(std::bit_cast<double>(random()));
    for (const double magnitude : values) {
        // A random pattern may be negative already; taking it with its negation covers both signs
        // either way.
        for (const double value : {magnitude, -magnitude}) {
            const TExtendedResult ours = calc::ExtendedFromDouble(value);
            // The operand is a double, so the two TExtended places in the message are blanks and
            // the operand follows by itself.
            ASSERT_TRUE(
                Agrees("FromDouble", TExtended(), TExtended(), ours, x87::FromDouble(value)))
                << Describe(value);
        }
    }
}

TEST_F(ExtendedX87, FromIntegersAgree) {
    std::vector<std::uint64_t> values = {
        0, 1, 2, 3, 100, 1ULL << 63, ~0ULL, (1ULL << 63) - 1, (1ULL << 63) + 1};
    std::mt19937_64 random(17);
    // The second draw shifts by 0 to 63 bits and so varies the length of the number. Unshifted,
    // half of the draws would have the top bit set and small integers would hardly occur.
    for (int i = 0; i < 100000; ++i) values.push_back(random() >> (random() % 64));
    for (const std::uint64_t value : values) {
        // A 64-bit integer fits the 64-bit significand exactly, so nothing is rounded and there
        // are no flags to compare.
        const auto hardwareUnsigned = static_cast<long double>(value);
        ASSERT_TRUE(SameBits(calc::ExtendedFromUint64(value), x87::FromHardware(hardwareUnsigned)))
            << value;
        // The same bits read as signed supply the negative cases: ~0 becomes -1 and 1 << 63
        // becomes the lowest int64, whose magnitude has no positive int64.
        const auto signedValue = static_cast<std::int64_t>(value);
        const auto hardwareSigned = static_cast<long double>(signedValue);
        ASSERT_TRUE(
            SameBits(calc::ExtendedFromInt64(signedValue), x87::FromHardware(hardwareSigned)))
            << signedValue;
    }
}

// ---- Decimal texts against strtold, which rounds correctly on glibc.

// A natural number, for the exact decimal of a halfway point.
class TDecimalNatural {
public:
    // Limbs are stored lowest first, without zero limbs at the top, so zero is an empty vector.
    explicit TDecimalNatural(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    // Multiplies in place, carrying from the lowest limb up. The carry can't overflow: the largest
    // limb times the largest factor plus the largest carry is (2^32 - 1) * 2^32, still below 2^64.
    // On an empty number the addend alone becomes the first limb.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // Divides a copy by 10^9 again and again; each remainder yields nine digits, lowest first, and
    // the string is turned round at the end. 5000000007 leaves 7 and then 5, collected as 7, eight
    // zeros and 5.
    std::string Digits() const {
        std::vector<std::uint32_t> rest = limbs_;
        std::string reversed;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            for (auto limb = rest.rbegin(); limb != rest.rend(); ++limb) {
                // The remainder is below 10^9, so the quotient of this part fits back into a
                // 32-bit limb.
                const std::uint64_t part = (remainder << 32) | *limb;
                *limb = static_cast<std::uint32_t>(part / 1000000000);
                remainder = part % 1000000000;
            }
            while (!rest.empty() && rest.back() == 0) rest.pop_back();
            // While higher limbs remain, a chunk must give all nine digits, zeros included, or the
            // digits above it would slip down. The last chunk stops once its remainder is used up,
            // which keeps leading zeros out.
            for (int i = 0; i < 9 && (remainder != 0 || !rest.empty()); ++i, remainder /= 10) {
                reversed += static_cast<char>('0' + remainder % 10);
            }
        }
        return reversed.empty() ? "0" : std::string(reversed.rbegin(), reversed.rend());
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// digits * 10^scale.
struct TDecimal {
    std::string digits;
    std::int64_t scale;
};

// The exact decimal of the point halfway between a positive finite value and the next one:
// (2 * significand + 1) * 2^(e - 1), where the value is significand * 2^e.
TDecimal HalfwayAbove(TExtended value) {
    // The bias is 16383, the significand has 63 bits after its leading one, and the last 1 is for
    // the half unit. Exponent 0 has the same scale as exponent 1, hence the max. For 1.0 this
    // gives -64 and the point (2^64 + 1) * 2^-64.
    const int binaryScale = std::max<int>(value.Exponent(), 1) - 16383 - 63 - 1;
    TDecimalNatural point(value.Significand());
    point.MultiplyAdd(2, 1);
    // A negative power of two becomes decimal through 2^-n = 5^n * 10^-n: the fives go into the
    // digits and -n into the scale. At most one of the two loops runs. The smallest subnormal
    // gives 3 * 5^16446 with scale -16446.
    for (int i = 0; i < -binaryScale; ++i) point.MultiplyAdd(5, 0);
    for (int i = 0; i < binaryScale; ++i) point.MultiplyAdd(2, 0);
    return {point.Digits(), std::min(binaryScale, 0)};
}

// The decimal one unit of its last digit below: n - 1, for n > 0.
TDecimal UnitBelow(TDecimal decimal) {
    std::string& digits = decimal.digits;
    // Borrows as on paper: zeros at the end turn into nines and the first other digit drops by
    // one, 1200 to 1199. A digit string of zeros alone would run off the front. 100 becomes 099,
    // so the length, and with it a split chosen earlier, stays valid.
    std::size_t i = digits.size();
    while (digits[--i] == '0') digits[i] = '9';
    --digits[i];
    return decimal;
}

// The decimal a little above: one more digit, a 1.
TDecimal TouchAbove(TDecimal decimal) { return {decimal.digits + "1", decimal.scale - 1}; }

std::string Text(const TDecimal& decimal) {
    return decimal.digits + "e" + std::to_string(decimal.scale);
}

// The digits go to ExtendedFromDecimal in two pieces but with the scale of the whole, while
// strtold reads them in one, so agreement also means that the place of the cut doesn't matter.
testing::AssertionResult AgreesWithStrtold(const TDecimal& decimal, std::size_t split) {
    const std::string text = Text(decimal);
    const TExtended hardware = x87::FromHardware(std::strtold(text.c_str(), nullptr));
    const std::string_view digits = decimal.digits;
    // Keeps substr(split) from throwing. A split at the full length is allowed and leaves the
    // second piece empty.
    split = std::min(split, digits.size());
    const TExtendedResult ours =
        calc::ExtendedFromDecimal(digits.substr(0, split), digits.substr(split), decimal.scale);
    if (!SameBits(ours.Value, hardware)) {
        return testing::AssertionFailure()
               << text.substr(0, 200) << (text.size() > 200 ? "..." : "") << " (" << text.size()
               << " characters): ours " << Describe(ours.Value) << ", strtold's "
               << Describe(hardware);
    }
    // The texts hold digits and a scale alone, so an exponent of 0x7FFF from strtold can mean
    // nothing but overflow to infinity. Overflow is the one flag that can be read off its result
    // this way.
    const bool infinite = hardware.Exponent() == 0x7FFF;
    if (((ours.Flags & calc::OverflowFlag) != 0) != infinite) {
        return testing::AssertionFailure()
               << text.substr(0, 200) << ": overflow flag " << ours.Flags;
    }
    return testing::AssertionSuccess();
}

TEST_F(ExtendedX87, DecimalAgreesWithStrtoldOnRandomTexts) {
    std::mt19937_64 random(19);
    for (int i = 0; i < 20000; ++i) {
        // One text in a hundred has 20 to 3019 digits, far more than a significand can hold; the
        // others have 1 to 40.
        const std::size_t length = i % 100 == 0 ? 20 + random() % 3000 : 1 + random() % 40;
        TDecimal decimal{"", 0};
        for (std::size_t j = 0; j < length; ++j) {
            // Runs of zeros and nines now and then, as in 0.1000000001 or 0.99999.
            const auto kind = random() % 8;
            // Zeros and nines each come up with a chance of 1/8 + 6/8 * 1/10, or 20 percent,
            // against 7.5 percent for any other digit.
            decimal.digits += kind == 0   ? '0'
                              : kind == 1 ? '9'
                                          : static_cast<char>('0' + random() % 10);
        }
        const auto range = random() % 4;
        // The ranges are a wide spread, everyday scales, the overflow limit near 1.19e4932, and
        // the subnormals with what lies below them. The last two subtract the length so that the
        // size of the number, not its last digit, lands there. The unsigned random() % 3 makes the
        // whole conditional unsigned; a negative scale wraps and returns intact on assignment to
        // int64.
        decimal.scale = range == 0   ? static_cast<std::int64_t>(random() % 10001) - 5000
                        : range == 1 ? static_cast<std::int64_t>(random() % 61) - 30
                        : range == 2 ? 4932 - static_cast<std::int64_t>(length) + random() % 3
                                     : static_cast<std::int64_t>(random() % 700) - 4970 -
                                           static_cast<std::int64_t>(length);
        // The modulus length + 1 lets the cut fall at either end, so that one piece may be empty.
        ASSERT_TRUE(AgreesWithStrtold(decimal, random() % (length + 1)));
    }
}

// The hardest texts: exactly halfway between two extended values, and a hair to either side.
TEST_F(ExtendedX87, DecimalAgreesWithStrtoldAtHalfwayPoints) {
    // Among these are the steps from the smallest subnormal, from the largest subnormal to the
    // smallest normal, and from the two largest finite values. Above the largest, whose
    // significand is odd, the tie rounds to infinity, while one digit unit below it stays finite.
    std::vector<TExtended> values = {Bits(false, 0, 1),
                                     Bits(false, 0, 0x7FFFFFFFFFFFFFFF),
                                     Bits(false, 1, 1ULL << 63),
                                     Bits(false, 16383, 1ULL << 63),
                                     Bits(false, 16383 + 1023, 0xFFFFFFFFFFFFFBFF),
                                     Bits(false, 0x7FFE, 0xFFFFFFFFFFFFFFFE),
                                     Bits(false, 0x7FFE, 0xFFFFFFFFFFFFFFFF)};
    TRandomOperands random(23);
    for (int i = 0; i < 3000; ++i) {
        // Mostly within the doubles' range, where the digits stay few enough to be quick.
        const int exponent = i % 100 == 0 ? static_cast<int>(random.Next() % 0x7FFF)
                                          : 16383 + static_cast<int>(random.Next() % 2400) - 1200;
        TExtended value = random.Canonical(exponent);
        // Drops the sign, since HalfwayAbove works on positive values and its digits carry no
        // minus.
        values.push_back(Bits(false, value.Exponent(), value.Significand()));
    }
    for (const TExtended value : values) {
        const TDecimal halfway = HalfwayAbove(value);
        const std::size_t split = halfway.digits.size() / 2;
        // The three texts should round to three different rules: the tie to the even neighbour,
        // the one below to the value itself, the one above to the next value.
        ASSERT_TRUE(AgreesWithStrtold(halfway, split));
        ASSERT_TRUE(AgreesWithStrtold(UnitBelow(halfway), split));
        ASSERT_TRUE(AgreesWithStrtold(TouchAbove(halfway), split));
    }
}

// ---- The composition against the same steps on the hardware.

using Counts = std::array<double, calc::ElementCount>;

// What a calculation gives: the composition, or the type of what it threw.
struct TOutcome {
    calc::TComposition composition;
    // Null means that the composition holds a result; otherwise the composition is empty. Type
    // information lasts until the program ends, so the pointer outlives the caught exception.
    const std::type_info* error;
};

TOutcome Ours(const Counts& counts) {
    try {
        return {calc::CalcComposition(counts), nullptr};
    } catch (const calc::ECalcError& error) {
        // Caught by reference, the error keeps its thrown type, and typeid reports that type as
        // long as ECalcError has a virtual function. Exceptions outside ECalcError pass through
        // and fail the test.
        return {{}, &typeid(error)};
    }
}

// The order decides when several flags are set: invalid wins over division by zero, and that over
// overflow. Other flags, such as inexact, are no failure.
const std::type_info* FailureOf(unsigned flags) {
    if ((flags & calc::InvalidFlag) != 0) return &typeid(calc::EInvalidOp);
    if ((flags & calc::DivideByZeroFlag) != 0) return &typeid(calc::EZeroDivide);
    if ((flags & calc::OverflowFlag) != 0) return &typeid(calc::EOverflow);
    return nullptr;
}

// Products and partial sums in x87 registers, each result stored to a double, the flags of
// each step read from the hardware.
TOutcome Hardware(const Counts& counts) {
    for (const double count : counts) {
        // Tested before any arithmetic, because a quiet NaN or an infinity can pass through
        // products and sums without raising a flag.
        if (!std::isfinite(count)) return {{}, &typeid(calc::EInvalidOp)};
    }
    std::array<TExtended, calc::ElementCount> products{};
    TExtendedResult sum{TExtended(), 0};
    unsigned flags = 0;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult product =
            x87::Multiply(x87::FromDouble(counts[i]).Value,
                          x87::FromDouble(calc::ElementTable[i].AtomicMass).Value);
        products[i] = product.Value;
        sum = x87::Add(sum.Value, product.Value);
        flags |= product.Flags | sum.Flags;
    }
    const calc::TDoubleResult molarMass = x87::ToDouble(sum.Value);
    if (const std::type_info* error = FailureOf(flags | molarMass.Flags)) return {{}, error};
    TOutcome outcome{{molarMass.Value, {}}, nullptr};
    // The divisor is the molar mass already rounded to a double, not the extended sum; dividing by
    // the sum could change the last bits of the fractions.
    const TExtended divisor = x87::FromDouble(molarMass.Value).Value;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult share = x87::Divide(products[i], divisor);
        const TExtendedResult percent = x87::Multiply(share.Value, x87::FromDouble(100).Value);
        const calc::TDoubleResult fraction = x87::ToDouble(percent.Value);
        // Judged element by element, so the first failing one names the error. With all counts
        // zero the first share is 0 / 0, which is invalid and gives EInvalidOp; a nonzero product
        // over a molar mass cancelled to zero gives EZeroDivide.
        if (const std::type_info* error = FailureOf(share.Flags | percent.Flags | fraction.Flags)) {
            return {{}, error};
        }
        outcome.composition.Fractions[i] = fraction.Value;
    }
    return outcome;
}

testing::AssertionResult SameOutcome(const Counts& counts) {
    const TOutcome ours = Ours(counts);
    const TOutcome hardware = Hardware(counts);
    // Lays the molar mass and the fractions out as integers in one array, so a single == compares
    // them all bit for bit, signs of zero included.
    const auto bits = [](const calc::TComposition& c) {
        std::array<std::uint64_t, calc::ElementCount + 1> all{
            std::bit_cast<std::uint64_t>(c.MolarMass)};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            all[i + 1] = std::bit_cast<std::uint64_t>(c.Fractions[i]);
        }
        return all;
    };
    // If either side failed, both must have failed with the same error; the empty compositions are
    // not looked at.
    const bool same = ours.error != nullptr || hardware.error != nullptr
                          ? ours.error == hardware.error
                          : bits(ours.composition) == bits(hardware.composition);
    if (same) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << "counts";
    for (const double count : counts) failure << " " << Describe(count);
    failure << ": ours " << (ours.error != nullptr ? ours.error->name() : "a composition")
            << ", the x87's "
            << (hardware.error != nullptr ? hardware.error->name() : "a composition");
    // When the molar masses printed here are equal, the difference is in the fractions.
    if (ours.error == nullptr && hardware.error == nullptr) {
        failure << "\n  molar mass " << Describe(ours.composition.MolarMass) << " against "
                << Describe(hardware.composition.MolarMass);
    }
    return failure;
}

// Counts as a user types them, short decimals, and any doubles, tiny, huge and cancelling.
double RandomCount(std::mt19937_64& random) {
    switch (random() % 6) {
        case 0:
            return static_cast<double>(random() % 10000);
        case 1:
            // The cast to signed comes before the subtraction, which would otherwise wrap in
            // unsigned arithmetic. The counts run from -100.00 to 100.00 in hundredths.
            return static_cast<double>(static_cast<std::int64_t>(random() % 20001) - 10000) / 100;
        case 2:
            return 0;
        case 3:
            // -500 to 499 times 2^-1100 to 2^1099, which can underflow to zero or overflow to
            // infinity.
            return std::ldexp(static_cast<double>(random() % 1000) - 500,
                              static_cast<int>(random() % 2200) - 1100);
        default:
            // Two of the six cases land here. About one pattern in 2048 is an infinity or a NaN,
            // which exercises the rejection of counts that aren't finite.
            return std::bit_cast<double>(random());
    }
}

TEST_F(ExtendedX87, CompositionAgreesWithTheHardwareSteps) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 100000; ++i) {
        Counts counts{};
        for (double& count : counts) count = RandomCount(random);
        // Done after the random fill, since it overwrites counts[3]. The remaining counts stay
        // random, so the whole sum reaches zero just when they add nothing.
        if (i % 4 == 0) {
            // Carbon and nitrogen cancelling, exactly or nearly.
            counts[3] = -counts[0] * 12.01 / 14.01;
        }
        ASSERT_TRUE(SameOutcome(counts));
    }
}

}  // namespace
