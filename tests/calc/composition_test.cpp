#include "calc/composition.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <typeinfo>

#include "calc/errors.h"
#include "calc/extended.h"
#include "tests/calc/float_failure.h"

namespace {

using calc_test::FailureOf;

using Counts = std::array<double, calc::ElementCount>;
using Percentages = std::array<double, calc::ElementCount>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallestDenormal = std::numeric_limits<double>::denorm_min();
// Half a unit of the fifth decimal: the published values are rounded to five decimals.
constexpr double kFiveDecimals = 0.000005;
constexpr Counts kGlucose{6, 12, 6, 0, 0};
// Its composition in 64-bit-significand extended precision, as the x87 computes it.
constexpr calc::TComposition kGlucoseComposition{
    0x1.685c28f5c28f6p+7, {0x1.3ff25c3d09a21p+5, 0x1.ae80b97ff5169p+2, 0x1.aa3d8c92f7bb2p+5, 0, 0}};

constexpr std::array<double, calc::ElementCount> kMasses{12.01, 1.01, 16.00, 14.01, 32.06};

void ExpectBitExact(const calc::TComposition& actual, const calc::TComposition& expected) {
    EXPECT_EQ(actual.MolarMass, expected.MolarMass) << "molar mass";
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        EXPECT_EQ(actual.Fractions[i], expected.Fractions[i])
            << "fraction of " << calc::ElementTable[i].Symbol;
    }
}

TEST(CompositionElementTable, HoldsTheFiveElementsInOrder) {
    struct TExpected {
        const char* Symbol;
        const char* Name;
        double Mass;
    };
    constexpr TExpected expected[] = {{"C", "Углерод", 12.01},
                                      {"H", "Водород", 1.01},
                                      {"O", "Кислород", 16.00},
                                      {"N", "Азот", 14.01},
                                      {"S", "Сера", 32.06}};
    ASSERT_EQ(calc::ElementTable.size(), std::size(expected));
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        SCOPED_TRACE(expected[i].Symbol);
        EXPECT_EQ(calc::ElementTable[i].Symbol, expected[i].Symbol);
        EXPECT_EQ(calc::ElementTable[i].Name, expected[i].Name);
        EXPECT_EQ(calc::ElementTable[i].AtomicMass, expected[i].Mass);
    }
}

struct TValueCase {
    const char* Name;
    Counts AtomCounts;
    double MolarMass;            // the double nearest the decimal, compared exactly
    Percentages Fractions;       // rounded to five decimals
    Percentages ExactFractions;  // as the x87 computes them, compared exactly
};

void PrintTo(const TValueCase& value, std::ostream* out) { *out << value.Name; }

class CompositionValues : public testing::TestWithParam<TValueCase> {};

TEST_P(CompositionValues, MatchExtendedPrecisionAndPublishedFigures) {
    const TValueCase& value = GetParam();
    const calc::TComposition actual = calc::CalcComposition(value.AtomCounts);

    ExpectBitExact(actual, {value.MolarMass, value.ExactFractions});
    // The table's masses given as the parameter: the same bits.
    ExpectBitExact(calc::CalcComposition(value.AtomCounts, kMasses),
                   {value.MolarMass, value.ExactFractions});
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        EXPECT_NEAR(actual.Fractions[i], value.Fractions[i], kFiveDecimals)
            << "fraction of " << calc::ElementTable[i].Symbol;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compounds, CompositionValues,
    testing::Values(
        TValueCase{"Glucose",
                   kGlucose,
                   180.18,
                   {39.99334, 6.72661, 53.28005, 0, 0},
                   kGlucoseComposition.Fractions},
        TValueCase{"OneCarbon", {1, 0, 0, 0, 0}, 12.01, {100, 0, 0, 0, 0}, {100, 0, 0, 0, 0}},
        TValueCase{"HundredCarbons", {100, 0, 0, 0, 0}, 1201, {100, 0, 0, 0, 0}, {100, 0, 0, 0, 0}},
        TValueCase{"Water",
                   {0, 2, 1, 0, 0},
                   18.02,
                   {0, 11.20977, 88.79023, 0, 0},
                   {0, 0x1.66b66920acc01p+3, 0x1.632932dbea68p+6, 0, 0}},
        TValueCase{"NegativeHydrogenUnclamped",
                   {1, -1, 0, 0, 0},
                   11.00,
                   {109.18182, -9.18182, 0, 0, 0},
                   {0x1.b4ba2e8ba2e8cp+6, -0x1.25d1745d1745dp+3, 0, 0, 0}},
        TValueCase{"HalfHydrogen", {0, 0.5, 0, 0, 0}, 0.505, {0, 100, 0, 0, 0}, {0, 100, 0, 0, 0}},
        // Carbon's fraction lands one unit lower when the product is multiplied by 100 before
        // the division instead of after it.
        TValueCase{"DivisionBeforeHundred",
                   {1, 7, 3, 2, 0},
                   95.10,
                   {12.62881, 7.43428, 50.47319, 29.46372, 0},
                   {0x1.941f39e03c4c8p+3, 0x1.dbcb3d1b302f7p+2, 0x1.93c915cdee3bdp+5,
                    0x1.d76b682d39567p+4, 0}},
        TValueCase{"FiveOfEach",
                   {5, 5, 5, 5, 5},
                   375.45,
                   {15.99414, 1.34505, 21.30776, 18.65761, 42.69543},
                   {0x1.ffcfff745b811p+3, 0x1.58555e0f9d44bp+0, 0x1.54ec99f61cfa8p+4,
                    0x1.2a8592f8f15fdp+4, 0x1.55903ebae5087p+5}},
        TValueCase{"LargestFourDigitCounts",
                   {9999, 9999, 9999, 9999, 9999},
                   750824.91,
                   {15.99414, 1.34505, 21.30776, 18.65761, 42.69543},
                   {0x1.ffcfff745b81p+3, 0x1.58555e0f9d44bp+0, 0x1.54ec99f61cfa8p+4,
                    0x1.2a8592f8f15fdp+4, 0x1.55903ebae5087p+5}}),
    [](const testing::TestParamInfo<TValueCase>& info) { return std::string(info.param.Name); });

// C 6 x 12.011, H 12 x 1.0080, O 6 x 15.999: 180.156 and fractions that differ from the
// window's from the second decimal on, the same rules otherwise.
TEST(CompositionStandardWeights, GiveFinerResultsByTheSameRules) {
    const calc::TComposition glucose = calc::CalcComposition(kGlucose, calc::StandardAtomicWeights);
    EXPECT_EQ(glucose.MolarMass, 180.156);
    EXPECT_NEAR(glucose.Fractions[0], 40.00200, kFiveDecimals);
    EXPECT_NEAR(glucose.Fractions[1], 6.71418, kFiveDecimals);
    EXPECT_NEAR(glucose.Fractions[2], 53.28382, kFiveDecimals);
    EXPECT_EQ(calc::CalcComposition({1, 0, 0, 0, 0}, calc::StandardAtomicWeights).Fractions,
              (Percentages{100, 0, 0, 0, 0}));
    EXPECT_THROW(calc::CalcComposition({0, 0, 0, 0, 0}, calc::StandardAtomicWeights),
                 calc::EInvalidOp);
}

TEST(CompositionExactness, WholeAndAbsentElementsAreExact) {
    EXPECT_EQ(calc::CalcComposition({1, 0, 0, 0, 0}).Fractions, (Percentages{100, 0, 0, 0, 0}));
    EXPECT_EQ(calc::CalcComposition({100, 0, 0, 0, 0}).Fractions, (Percentages{100, 0, 0, 0, 0}));
    EXPECT_EQ(calc::CalcComposition({0, 0.5, 0, 0, 0}).Fractions[1], 100.0);

    const calc::TComposition glucose = calc::CalcComposition(kGlucose);
    EXPECT_EQ(glucose.Fractions[3], 0.0);
    EXPECT_EQ(glucose.Fractions[4], 0.0);
}

// These figures are where plain double arithmetic lands one unit off; the first check of
// each pair keeps the case honest should the masses or counts ever change.
TEST(CompositionExactness, ExtendedPrecisionDiffersFromPlainDouble) {
    constexpr Counts largest{9999, 9999, 9999, 9999, 9999};
    double plainSum = 0;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        // A statement of its own, so that clang cannot fuse it into the sum as a*b + c.
        const double product = largest[i] * kMasses[i];
        plainSum += product;
    }
    ASSERT_NE(plainSum, 750824.91);
    EXPECT_EQ(calc::CalcComposition(largest).MolarMass, 750824.91);

    const double plainOxygen = kGlucose[2] * kMasses[2] / 180.18 * 100;
    ASSERT_NE(plainOxygen, 53.280053280053281);
    EXPECT_EQ(calc::CalcComposition(kGlucose).Fractions[2], 53.280053280053281);
}

// Results below the normal range are kept as denormals, not reported.
TEST(CompositionExactness, UnderflowPasses) {
    const calc::TComposition tinyCarbon = calc::CalcComposition({1e-320, 0, 0, 0, 0});
    ExpectBitExact(tinyCarbon, {0x0.0000000005ef4p-1022, {0x1.900102d28bc63p+6, 0, 0, 0, 0}});
    EXPECT_EQ(std::fpclassify(tinyCarbon.MolarMass), FP_SUBNORMAL);

    calc::TComposition tinySulphur = kGlucoseComposition;
    tinySulphur.Fractions[4] = 0x0.0000000008caep-1022;
    const calc::TComposition actual = calc::CalcComposition({6, 12, 6, 0, 1e-320});
    ExpectBitExact(actual, tinySulphur);
    EXPECT_EQ(std::fpclassify(actual.Fractions[4]), FP_SUBNORMAL);
}

struct TFailureCase {
    const char* Name;
    Counts AtomCounts;
    const std::type_info* Error;
    const char* Message;
};

void PrintTo(const TFailureCase& failure, std::ostream* out) { *out << failure.Name; }

class CompositionFailures : public testing::TestWithParam<TFailureCase> {};

TEST_P(CompositionFailures, ThrowAndLeaveNextCalculationWorking) {
    const TFailureCase& failure = GetParam();
    try {
        calc::CalcComposition(failure.AtomCounts);
        ADD_FAILURE() << "no exception";
    } catch (const calc::ECalcError& error) {
        EXPECT_EQ(typeid(error), *failure.Error) << "thrown: " << typeid(error).name();
        EXPECT_STREQ(error.what(), failure.Message);
    }
    ExpectBitExact(calc::CalcComposition(kGlucose), kGlucoseComposition);
}

constexpr char kInvalidOp[] = "Invalid floating point operation";
constexpr char kZeroDivide[] = "Floating point division by zero";
constexpr char kOverflow[] = "Floating point overflow";

// Carbon and nitrogen counts whose products are the same real number, 12.01 * 14.01 * 2^1016,
// so they cancel exactly and leave sulphur's 32.06 as the molar mass.
const double kCancellingCarbon = std::ldexp(14.01, 1016);
const double kCancellingNitrogen = -std::ldexp(12.01, 1016);

INSTANTIATE_TEST_SUITE_P(
    Inputs, CompositionFailures,
    testing::Values(
        TFailureCase{"AllZero", {0, 0, 0, 0, 0}, &typeid(calc::EInvalidOp), kInvalidOp},
        // Carbon's 12.01 / 0 comes before hydrogen's 0 / 0.
        TFailureCase{
            "MassesCancelToZero", {1, 0, 0.125, -1, 0}, &typeid(calc::EZeroDivide), kZeroDivide},
        // Here carbon's 0 / 0 comes before hydrogen's 16.16 / 0.
        TFailureCase{"ZeroCountOverZeroMolarMass",
                     {0, 16, -1.01, 0, 0},
                     &typeid(calc::EInvalidOp),
                     kInvalidOp},
        // 7 * 12.01 - 6 * 14.01 = 0.01 smallest denormals, which rounds to a zero molar mass.
        TFailureCase{"MolarMassUnderflowsToZero",
                     {7 * kSmallestDenormal, 0, 0, -6 * kSmallestDenormal, 0},
                     &typeid(calc::EZeroDivide),
                     kZeroDivide},
        TFailureCase{"HugeSulphur", {0, 0, 0, 0, 1e308}, &typeid(calc::EOverflow), kOverflow},
        TFailureCase{
            "HugeNegativeSulphur", {1, 0, 0, 0, -1e308}, &typeid(calc::EOverflow), kOverflow},
        TFailureCase{"FractionOverflows",
                     {kCancellingCarbon, 0, 0, kCancellingNitrogen, 1},
                     &typeid(calc::EOverflow),
                     kOverflow},
        // A count that is not finite has no composition: reported as an invalid operation.
        TFailureCase{"NaNHydrogen", {6, kNaN, 6, 0, 0}, &typeid(calc::EInvalidOp), kInvalidOp},
        TFailureCase{
            "InfiniteCarbon", {kInfinity, 0, 0, 0, 0}, &typeid(calc::EInvalidOp), kInvalidOp},
        TFailureCase{"NegativeInfiniteSulphur",
                     {6, 12, 6, 0, -kInfinity},
                     &typeid(calc::EInvalidOp),
                     kInvalidOp}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.Name); });

// What a calculation gives: the composition's bits, or the type of what it threw.
struct TOutcome {
    std::array<std::uint64_t, calc::ElementCount + 1> bits;
    const std::type_info* error;
    bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& outcome, std::ostream* out) {
    if (outcome.error != nullptr) {
        *out << outcome.error->name();
        return;
    }
    for (const std::uint64_t bits : outcome.bits)
        *out << std::hexfloat << std::bit_cast<double>(bits) << " ";
}

// With the table's masses, the one-argument overload that the window calls.
TOutcome OutcomeOf(const Counts& counts, const calc::TAtomicMasses& masses) {
    try {
        const calc::TComposition composition = masses == kMasses
                                                   ? calc::CalcComposition(counts)
                                                   : calc::CalcComposition(counts, masses);
        TOutcome outcome{{std::bit_cast<std::uint64_t>(composition.MolarMass)}, nullptr};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            outcome.bits[i + 1] = std::bit_cast<std::uint64_t>(composition.Fractions[i]);
        }
        return outcome;
    } catch (const calc::ECalcError& error) {
        return {{}, &typeid(error)};
    }
}

// The composition as its documentation defines it, one checked operation of the extended
// arithmetic after another: the common case that CalcComposition computes by its own
// shorter route must give the same bits, and the rest the same results and failures.
TOutcome OutcomeByTheSteps(const Counts& counts, const calc::TAtomicMasses& masses) {
    using calc::TExtended;
    using calc::TExtendedResult;
    for (const double count : counts) {
        if (!std::isfinite(count)) return {{}, &typeid(calc::EInvalidOp)};
    }
    std::array<TExtended, calc::ElementCount> products{};
    TExtendedResult sum{TExtended(), calc::TFloatFlags::None};
    calc::TFloatFlags flags = calc::TFloatFlags::None;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult product = calc::Multiply(calc::ExtendedFromDouble(counts[i]).Value,
                                                       calc::ExtendedFromDouble(masses[i]).Value);
        products[i] = product.Value;
        sum = calc::Add(sum.Value, product.Value);
        flags |= product.Flags | sum.Flags;
    }
    const calc::TDoubleResult molarMass = calc::ToDouble(sum.Value);
    if (const std::type_info* error = FailureOf(flags | molarMass.Flags)) return {{}, error};
    TOutcome outcome{{std::bit_cast<std::uint64_t>(molarMass.Value)}, nullptr};
    const TExtended divisor = calc::ExtendedFromDouble(molarMass.Value).Value;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const TExtendedResult share = calc::Divide(products[i], divisor);
        const TExtendedResult percent = calc::Multiply(share.Value, calc::ExtendedFromUint64(100));
        const calc::TDoubleResult fraction = calc::ToDouble(percent.Value);
        if (const std::type_info* error = FailureOf(share.Flags | percent.Flags | fraction.Flags)) {
            return {{}, error};
        }
        outcome.bits[i + 1] = std::bit_cast<std::uint64_t>(fraction.Value);
    }
    return outcome;
}

// Counts of every class at the edges of the common case: whole and short decimal counts,
// signed zeros, denormals, any power of two of the doubles and beyond, any bits (infinities
// and NaNs among them), and sulphur about the largest molar mass.
double EdgeCount(std::mt19937_64& random) {
    constexpr double largest = std::numeric_limits<double>::max();
    switch (random() % 7) {
        case 0:
            return static_cast<double>(random() % 10000);
        case 1:
            return static_cast<double>(static_cast<std::int64_t>(random() % 20001) - 10000) / 100;
        case 2:
            return random() % 2 == 0 ? 0.0 : -0.0;
        case 3:
            return std::bit_cast<double>(random() & 0x800FFFFFFFFFFFFFULL);
        case 4:
            return std::ldexp(static_cast<double>(random() % 1000) - 500,
                              static_cast<int>(random() % 2300) - 1150);
        case 5:
            return std::bit_cast<double>(random());
        default:
            return largest / 32.06 * (0.9999 + static_cast<double>(random() % 2000) * 1e-7);
    }
}

TEST(CompositionRoutes, TheCommonCaseGivesTheBitsOfTheSteps) {
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 50000; ++i) {
        Counts counts{};
        for (double& count : counts) count = EdgeCount(random);
        if (i % 3 == 0) {
            // Carbon and nitrogen cancelling, exactly or nearly, down to a tiny molar mass.
            counts[3] = -counts[0] * 12.01 / 14.01;
        }
        for (const calc::TAtomicMasses& masses : {kMasses, calc::StandardAtomicWeights}) {
            ASSERT_EQ(OutcomeOf(counts, masses), OutcomeByTheSteps(counts, masses))
                << "masses from " << masses[0] << ", counts " << std::hexfloat << counts[0] << " "
                << counts[1] << " " << counts[2] << " " << counts[3] << " " << counts[4];
        }
    }
}

// The arithmetic neither reads nor changes the floating-point status: flags raised by other
// code change no result and stay raised, and none is raised by a calculation, failing or not.
TEST(CompositionFloatingPointStatus, IsNeitherReadNorChanged) {
    std::fenv_t saved{};
    std::fegetenv(&saved);
    for (const bool raised : {true, false}) {
        SCOPED_TRACE(raised ? "flags raised before" : "flags clear before");
        if (raised) {
            std::feraiseexcept(FE_ALL_EXCEPT);
        } else {
            std::feclearexcept(FE_ALL_EXCEPT);
        }
        const calc::TComposition glucose = calc::CalcComposition(kGlucose);
        const int afterValue = std::fetestexcept(FE_ALL_EXCEPT);
        std::array<const std::type_info*, 3> thrown{};
        const std::array<Counts, 3> failing{
            {{0, 0, 0, 0, 0}, {1, 0, 0.125, -1, 0}, {0, 0, 0, 0, 1e308}}};
        for (std::size_t i = 0; i < failing.size(); ++i) {
            try {
                calc::CalcComposition(failing[i]);
            } catch (const calc::ECalcError& error) {
                thrown[i] = &typeid(error);
            }
        }
        const int afterFailures = std::fetestexcept(FE_ALL_EXCEPT);
        ExpectBitExact(glucose, kGlucoseComposition);
        EXPECT_EQ(thrown, (std::array<const std::type_info*, 3>{&typeid(calc::EInvalidOp),
                                                                &typeid(calc::EZeroDivide),
                                                                &typeid(calc::EOverflow)}));
        EXPECT_EQ(afterValue, raised ? FE_ALL_EXCEPT : 0);
        EXPECT_EQ(afterFailures, raised ? FE_ALL_EXCEPT : 0);
    }
    std::fesetenv(&saved);
}

}  // namespace
