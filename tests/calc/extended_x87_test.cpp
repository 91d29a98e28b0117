// The extended arithmetic against the x87 itself, its precision control set to 64 bits:
// every operation on the edge classes and on random operands, and the composition against
// the same steps on the hardware. Built on x86-64 only.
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
#include "tests/calc/extended_operands.h"
#include "tests/calc/float_failure.h"
#include "tests/calc/x87.h"

namespace {

using calc_test::FailureOf;

using calc::TExtended;
using calc::TExtendedResult;
using extended_operands::Bits;
using extended_operands::Describe;
using extended_operands::FlagBits;
using extended_operands::SameBits;
using extended_operands::TRandomOperands;

// The bit pattern comes before the %a form because %a alone does not tell NaNs with different
// payloads apart.
std::string Describe(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%016llx (%a)",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), value);
    return text;
}

// Success needs equal value bits and equal flags, so a right result with a wrong flag fails too.
// The operands a and b serve the message alone.
testing::AssertionResult Agrees(const char* operation, TExtended a, TExtended b,
                                TExtendedResult ours, TExtendedResult hardware) {
    if (SameBits(ours.Value, hardware.Value) && ours.Flags == hardware.Flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << operation << "(" << Describe(a) << ", " << Describe(b) << "): ours "
           << Describe(ours.Value) << " flags " << FlagBits(ours.Flags) << ", the x87's "
           << Describe(hardware.Value) << " flags " << FlagBits(hardware.Flags);
}

// std::partial_ordering has no stream output of its own. Its fourth value, unordered, is what
// remains after the three tests.
const char* OrderName(std::partial_ordering order) {
    if (order == std::partial_ordering::less) return "less";
    if (order == std::partial_ordering::greater) return "greater";
    if (order == std::partial_ordering::equivalent) return "equivalent";
    return "unordered";
}

// Stops at the first operation that disagrees and returns its message, so a pass means that three
// results, one order and four sets of flags matched. The operands are taken in the given order
// only; a caller that wants b / a as well must call again with them swapped.
testing::AssertionResult AgreesOnEverything(TExtended a, TExtended b) {
    for (const auto& [name, ours, hardware] :
         {std::tuple{"Add", calc::Add(a, b), x87::Add(a, b)},
          std::tuple{"Multiply", calc::Multiply(a, b), x87::Multiply(a, b)},
          std::tuple{"Divide", calc::Divide(a, b), x87::Divide(a, b)}}) {
        const testing::AssertionResult agrees = Agrees(name, a, b, ours, hardware);
        if (!agrees) return agrees;
    }
    const calc::TComparison ours = calc::Compare(a, b);
    const calc::TComparison hardware = x87::Compare(a, b);
    if (ours.Order != hardware.Order || ours.Flags != hardware.Flags) {
        return testing::AssertionFailure()
               << "Compare(" << Describe(a) << ", " << Describe(b) << "): ours "
               << OrderName(ours.Order) << " flags " << FlagBits(ours.Flags) << ", the x87's "
               << OrderName(hardware.Order) << " flags " << FlagBits(hardware.Flags);
    }
    return testing::AssertionSuccess();
}

// Compares bit patterns, since == would let -0 pass for 0 and would fail a NaN that equals its
// counterpart bit for bit.
testing::AssertionResult AgreesOnDouble(TExtended value) {
    const calc::TDoubleResult ours = calc::ToDouble(value);
    const calc::TDoubleResult hardware = x87::ToDouble(value);
    if (std::bit_cast<std::uint64_t>(ours.Value) == std::bit_cast<std::uint64_t>(hardware.Value) &&
        ours.Flags == hardware.Flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "ToDouble(" << Describe(value) << "): ours " << Describe(ours.Value) << " flags "
           << FlagBits(ours.Flags) << ", the x87's " << Describe(hardware.Value) << " flags "
           << FlagBits(hardware.Flags);
}

class ExtendedX87 : public testing::Test {
private:
    // A member of the fixture, so it is constructed before the test body runs and destroyed after
    // it. The x87 rounds sums, products and quotients to the precision set in its control word; at
    // 53 bits the hardware would be the wrong reference.
    x87::TControlWordScope precision_{x87::ExtendedPrecision};
};

TEST_F(ExtendedX87, ArithmeticAgreesOnEdgeClasses) {
    const std::vector<TExtended> values = extended_operands::EdgeValues();
    for (const TExtended a : values) {
        // The full square of pairs, since Divide and Compare depend on the order of their
        // operands. It also pairs a value with itself.
        for (const TExtended b : values) {
            ASSERT_TRUE(AgreesOnEverything(a, b));
        }
    }
}

TEST_F(ExtendedX87, ArithmeticAgreesOnRandomOperands) {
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
        // The remainder lies in 0 to 0x7FFE, which leaves out 0x7FFF, the exponent of infinities
        // and NaNs.
        const int exponent = static_cast<int>(random.Next() % 0x7FFF);
        const TExtended a = random.Canonical(exponent);
        // From 0 to 69, past the 64 bits of a significand: from 64 on, b lies wholly below a's
        // last bit and can act on the sum through rounding alone.
        const int distance = static_cast<int>(random.Next() % 70);
        // b's lowest bits sit at and below a's rounding place.
        const TExtended b = Bits(random.Next() % 2 == 0, std::max(exponent - distance, 0),
                                 (random.Next() % 2 == 0 ? 1ULL << 63 : ~0ULL) |
                                     (random.Next() >> (random.Next() % 64)));
        ASSERT_TRUE(AgreesOnEverything(a, b));
        // Products of 32-bit significands are exact in 64 bits; one bit more ties.
        const TExtended c = Bits(false, exponent, (random.Next() | 1ULL << 63) & ~0ULL << 31);
        // As exponent runs from 0 to 0x7FFE, this one falls from 0x7FFE to 0x3FFF. The biased
        // exponent of the product then runs from about 0x3FFF to 0x7FFE, where a carry overflows,
        // while quotients for small exponents underflow.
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
    // The written-out patterns are NaNs: the first two have the top fraction bit clear and are
    // signaling, with the smallest and the largest payload, and the last is quiet with its payload
    // full. A load must quiet the signaling ones and raise the invalid flag, which random patterns
    // would test too rarely.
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
        for (const double value : {magnitude, -magnitude}) {
            // Agrees describes extended operands, but the input here is a double. Two default
            // operands fill its parameters, and the real input is streamed after the assertion.
            const TExtendedResult ours = calc::ExtendedFromDouble(value);
            ASSERT_TRUE(
                Agrees("FromDouble", TExtended(), TExtended(), ours, x87::FromDouble(value)))
                << Describe(value);
        }
    }
}

TEST_F(ExtendedX87, FromIntegersAgree) {
    // The values around 1ULL << 63 are the border of the signed range: one below it is the largest
    // std::int64_t, and the value itself becomes the smallest one when cast.
    std::vector<std::uint64_t> values = {
        0, 1, 2, 3, 100, 1ULL << 63, ~0ULL, (1ULL << 63) - 1, (1ULL << 63) + 1};
    std::mt19937_64 random(17);
    // The shift by 0 to 63 spreads the numbers over the bit lengths; unshifted, half of them would
    // have the top bit set.
    for (int i = 0; i < 100000; ++i) values.push_back(random() >> (random() % 64));
    for (const std::uint64_t value : values) {
        // The 64-bit significand of the x87 format holds a 64-bit integer exactly, so there is a
        // value to compare and no rounding flag.
        const auto hardwareUnsigned = static_cast<long double>(value);
        ASSERT_TRUE(SameBits(calc::ExtendedFromUint64(value), x87::FromHardware(hardwareUnsigned)))
            << value;
        // The cast wraps modulo 2^64, so ~0ULL is tested here as -1.
        const auto signedValue = static_cast<std::int64_t>(value);
        const auto hardwareSigned = static_cast<long double>(signedValue);
        ASSERT_TRUE(
            SameBits(calc::ExtendedFromInt64(signedValue), x87::FromHardware(hardwareSigned)))
            << signedValue;
    }
}

// ---- The composition against the same steps on the hardware.

using Counts = std::array<double, calc::ElementCount>;

// What a calculation gives: the composition, or the type of what it threw.
struct TOutcome {
    calc::TComposition composition;
    // Null when composition holds a result; otherwise composition is empty and must not be
    // compared.
    const std::type_info* error;
};

TOutcome Ours(const Counts& counts) {
    try {
        return {calc::CalcComposition(counts), nullptr};
    } catch (const calc::ECalcError& error) {
        // The reference keeps the dynamic type, so typeid names the class thrown and not
        // ECalcError. The type_info object outlives the exception.
        return {{}, &typeid(error)};
    }
}

// Products and partial sums in x87 registers, each result stored to a double, the flags of
// each step read from the hardware.
TOutcome Hardware(const Counts& counts) {
    for (const double count : counts) {
        // Checked before any arithmetic, because an infinity times a finite mass is an infinity
        // and raises no flag on the x87.
        if (!std::isfinite(count)) return {{}, &typeid(calc::EInvalidOp)};
    }
    std::array<TExtended, calc::ElementCount> products{};
    TExtendedResult sum{TExtended(), calc::TFloatFlags::None};
    calc::TFloatFlags flags = calc::TFloatFlags::None;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult product =
            x87::Multiply(x87::FromDouble(counts[i]).Value,
                          x87::FromDouble(calc::ElementTable[i].AtomicMass).Value);
        products[i] = product.Value;
        sum = x87::Add(sum.Value, product.Value);
        // Gathered over the whole loop and judged once after it, so an invalid operation in a late
        // step still takes precedence over an overflow in an early one.
        flags |= product.Flags | sum.Flags;
    }
    const calc::TDoubleResult molarMass = x87::ToDouble(sum.Value);
    if (const std::type_info* error = FailureOf(flags | molarMass.Flags)) return {{}, error};
    TOutcome outcome{{molarMass.Value, {}}, nullptr};
    // The divisor is the molar mass already rounded to a double, not the extended sum. Dividing by
    // sum.Value could change the last bits of the percentages.
    const TExtended divisor = x87::FromDouble(molarMass.Value).Value;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult share = x87::Divide(products[i], divisor);
        const TExtendedResult percent = x87::Multiply(share.Value, x87::FromDouble(100).Value);
        const calc::TDoubleResult fraction = x87::ToDouble(percent.Value);
        // Checked per element, so the first failing one decides the error. With a molar mass of
        // zero, a zero product gives 0 / 0, an invalid operation, and a nonzero one gives a
        // division by zero.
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
    // Flattens a composition into bit patterns, the molar mass in slot 0 and the fractions after
    // it, so that one == covers them and tells -0 from 0.
    const auto bits = [](const calc::TComposition& c) {
        std::array<std::uint64_t, calc::ElementCount + 1> all{
            std::bit_cast<std::uint64_t>(c.MolarMass)};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            all[i + 1] = std::bit_cast<std::uint64_t>(c.Fractions[i]);
        }
        return all;
    };
    // If either side failed, both must have failed with the same type; a null on one side alone
    // counts as a difference.
    const bool same = ours.error != nullptr || hardware.error != nullptr
                          ? ours.error == hardware.error
                          : bits(ours.composition) == bits(hardware.composition);
    if (same) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << "counts";
    for (const double count : counts) failure << " " << Describe(count);
    failure << ": ours " << (ours.error != nullptr ? ours.error->name() : "a composition")
            << ", the x87's "
            << (hardware.error != nullptr ? hardware.error->name() : "a composition");
    // Equal molar masses in this message mean that the difference lies in a fraction.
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
            return static_cast<double>(static_cast<std::int64_t>(random() % 20001) - 10000) / 100;
        case 2:
            return 0;
        case 3:
            // A whole number from -500 to 499 times a power of two from 2^-1100 to 2^1099, so the
            // result can underflow to zero or overflow to infinity.
            return std::ldexp(static_cast<double>(random() % 1000) - 500,
                              static_cast<int>(random() % 2200) - 1100);
        default:
            return std::bit_cast<double>(random());
    }
}

TEST_F(ExtendedX87, CompositionAgreesWithTheHardwareSteps) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 100000; ++i) {
        Counts counts{};
        for (double& count : counts) count = RandomCount(random);
        if (i % 4 == 0) {
            // Carbon and nitrogen cancelling, exactly or nearly.
            counts[3] = -counts[0] * 12.01 / 14.01;
        }
        ASSERT_TRUE(SameOutcome(counts));
    }
}

}  // namespace
