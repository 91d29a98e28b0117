#include "calc/composition.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <typeinfo>

#include "calc/errors.h"

namespace {

using Counts = std::array<double, calc::ElementCount>;
using Percentages = std::array<double, calc::ElementCount>;

constexpr int kFailureFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallestDenormal = std::numeric_limits<double>::denorm_min();
// Half a unit of the fifth decimal: the published values are rounded to five decimals.
constexpr double kFiveDecimals = 0.000005;
constexpr Counts kGlucose{6, 12, 6, 0, 0};

constexpr std::array<double, calc::ElementCount> kMasses{12.01, 1.01, 16.00, 14.01, 32.06};

// The calculation written out on its own: every product and partial sum in long double, the
// sum taken C to S, each result rounded once to double.
calc::TComposition ExtendedReference(const Counts& c) {
    const long double products[] = {
        static_cast<long double>(c[0]) * kMasses[0], static_cast<long double>(c[1]) * kMasses[1],
        static_cast<long double>(c[2]) * kMasses[2], static_cast<long double>(c[3]) * kMasses[3],
        static_cast<long double>(c[4]) * kMasses[4]};
    calc::TComposition reference{};
    reference.MolarMass =
        static_cast<double>(products[0] + products[1] + products[2] + products[3] + products[4]);
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        reference.Fractions[i] = static_cast<double>(
            products[i] / static_cast<long double>(reference.MolarMass) * 100.0L);
    }
    return reference;
}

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
    double MolarMass;       // the double nearest the decimal, compared exactly
    Percentages Fractions;  // rounded to five decimals
};

void PrintTo(const TValueCase& value, std::ostream* out) { *out << value.Name; }

class CompositionValues : public testing::TestWithParam<TValueCase> {};

TEST_P(CompositionValues, MatchExtendedPrecisionAndPublishedFigures) {
    const TValueCase& value = GetParam();
    const calc::TComposition actual = calc::CalcComposition(value.AtomCounts);

    ExpectBitExact(actual, ExtendedReference(value.AtomCounts));
    EXPECT_EQ(actual.MolarMass, value.MolarMass);
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        EXPECT_NEAR(actual.Fractions[i], value.Fractions[i], kFiveDecimals)
            << "fraction of " << calc::ElementTable[i].Symbol;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compounds, CompositionValues,
    testing::Values(TValueCase{"Glucose", kGlucose, 180.18, {39.99334, 6.72661, 53.28005, 0, 0}},
                    TValueCase{"OneCarbon", {1, 0, 0, 0, 0}, 12.01, {100, 0, 0, 0, 0}},
                    TValueCase{"HundredCarbons", {100, 0, 0, 0, 0}, 1201, {100, 0, 0, 0, 0}},
                    TValueCase{"Water", {0, 2, 1, 0, 0}, 18.02, {0, 11.20977, 88.79023, 0, 0}},
                    TValueCase{"NegativeHydrogenUnclamped",
                               {1, -1, 0, 0, 0},
                               11.00,
                               {109.18182, -9.18182, 0, 0, 0}},
                    TValueCase{"HalfHydrogen", {0, 0.5, 0, 0, 0}, 0.505, {0, 100, 0, 0, 0}},
                    // Carbon's fraction lands one unit lower when the product is multiplied by
                    // 100 before the division instead of after it.
                    TValueCase{"DivisionBeforeHundred",
                               {1, 7, 3, 2, 0},
                               95.10,
                               {12.62881, 7.43428, 50.47319, 29.46372, 0}},
                    TValueCase{"FiveOfEach",
                               {5, 5, 5, 5, 5},
                               375.45,
                               {15.99414, 1.34505, 21.30776, 18.65761, 42.69543}},
                    TValueCase{"LargestFourDigitCounts",
                               {9999, 9999, 9999, 9999, 9999},
                               750824.91,
                               {15.99414, 1.34505, 21.30776, 18.65761, 42.69543}}),
    [](const testing::TestParamInfo<TValueCase>& info) { return std::string(info.param.Name); });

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
    for (const Counts& counts : {Counts{1e-320, 0, 0, 0, 0}, Counts{6, 12, 6, 0, 1e-320}}) {
        SCOPED_TRACE(testing::PrintToString(counts));
        calc::TComposition actual{};
        ASSERT_NO_THROW(actual = calc::CalcComposition(counts));
        ExpectBitExact(actual, ExtendedReference(counts));
    }
    EXPECT_EQ(std::fpclassify(calc::CalcComposition({1e-320, 0, 0, 0, 0}).MolarMass), FP_SUBNORMAL);
    EXPECT_EQ(std::fpclassify(calc::CalcComposition({6, 12, 6, 0, 1e-320}).Fractions[4]),
              FP_SUBNORMAL);
}

struct TFailureCase {
    const char* Name;
    Counts AtomCounts;
    const std::type_info* Error;
    const char* Message;
};

void PrintTo(const TFailureCase& failure, std::ostream* out) { *out << failure.Name; }

class CompositionFailures : public testing::TestWithParam<TFailureCase> {};

TEST_P(CompositionFailures, ThrowWithFlagsClearAndLeaveNextCalculationWorking) {
    const TFailureCase& failure = GetParam();
    int flagsAfterThrow = -1;
    try {
        calc::CalcComposition(failure.AtomCounts);
        ADD_FAILURE() << "no exception";
    } catch (const calc::ECalcError& error) {
        flagsAfterThrow = std::fetestexcept(kFailureFlags);
        EXPECT_EQ(typeid(error), *failure.Error) << "thrown: " << typeid(error).name();
        EXPECT_STREQ(error.what(), failure.Message);
    }
    EXPECT_EQ(flagsAfterThrow, 0);

    ExpectBitExact(calc::CalcComposition(kGlucose), ExtendedReference(kGlucose));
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

// Flags left raised by earlier, unrelated arithmetic must neither fail a valid calculation nor
// change which failure is reported, and are gone once it throws.
TEST(CompositionStaleFlags, AreIgnoredAndClearedOnThrow) {
    std::feraiseexcept(kFailureFlags);
    ExpectBitExact(calc::CalcComposition(kGlucose), ExtendedReference(kGlucose));

    std::feraiseexcept(kFailureFlags);
    EXPECT_THROW(calc::CalcComposition({1, 0, 0.125, -1, 0}), calc::EZeroDivide);
    EXPECT_EQ(std::fetestexcept(kFailureFlags), 0) << "after a computed failure";

    std::feraiseexcept(kFailureFlags);
    EXPECT_THROW(calc::CalcComposition({6, kNaN, 6, 0, 0}), calc::EInvalidOp);
    EXPECT_EQ(std::fetestexcept(kFailureFlags), 0) << "after a count that is not finite";
}

}  // namespace
