// The decimal conversion of the extended arithmetic against the C library's strtold, which
// rounds correctly to the x87's format on glibc: random texts and the exact halfway points
// between extended values. Built for x86-64 Linux only (MinGW's strtold misses ties among
// the denormals).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "tests/calc/extended_operands.h"
#include "tests/calc/x87.h"

namespace {

using calc::TExtended;
using calc::TExtendedResult;
using extended_operands::Bits;
using extended_operands::Describe;
using extended_operands::SameBits;
using extended_operands::TRandomOperands;

class ExtendedStrtold : public testing::Test {
private:
    x87::TControlWordScope precision_{x87::ExtendedPrecision};
};

// A natural number, for the exact decimal of a halfway point.
class TDecimalNatural {
public:
    explicit TDecimalNatural(std::uint64_t value) {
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

    std::string Digits() const {
        std::vector<std::uint32_t> rest = limbs_;
        std::string reversed;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            for (auto limb = rest.rbegin(); limb != rest.rend(); ++limb) {
                const std::uint64_t part = (remainder << 32) | *limb;
                *limb = static_cast<std::uint32_t>(part / 1000000000);
                remainder = part % 1000000000;
            }
            while (!rest.empty() && rest.back() == 0) rest.pop_back();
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
    const int binaryScale = std::max<int>(value.Exponent(), 1) - 16383 - 63 - 1;
    TDecimalNatural point(value.Significand());
    point.MultiplyAdd(2, 1);
    for (int i = 0; i < -binaryScale; ++i) point.MultiplyAdd(5, 0);
    for (int i = 0; i < binaryScale; ++i) point.MultiplyAdd(2, 0);
    return {point.Digits(), std::min(binaryScale, 0)};
}

// The decimal one unit of its last digit below: n - 1, for n > 0.
TDecimal UnitBelow(TDecimal decimal) {
    std::string& digits = decimal.digits;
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

testing::AssertionResult AgreesWithStrtold(const TDecimal& decimal, std::size_t split) {
    const std::string text = Text(decimal);
    const TExtended hardware = x87::FromHardware(std::strtold(text.c_str(), nullptr));
    const std::string_view digits = decimal.digits;
    split = std::min(split, digits.size());
    const TExtendedResult ours =
        calc::ExtendedFromDecimal(digits.substr(0, split), digits.substr(split), decimal.scale);
    if (!SameBits(ours.Value, hardware)) {
        return testing::AssertionFailure()
               << text.substr(0, 200) << (text.size() > 200 ? "..." : "") << " (" << text.size()
               << " characters): ours " << Describe(ours.Value) << ", strtold's "
               << Describe(hardware);
    }
    const bool infinite = hardware.IsInfinite();
    if (HasAny(ours.Flags, calc::TFloatFlags::Overflow) != infinite) {
        return testing::AssertionFailure() << text.substr(0, 200) << ": overflow flag "
                                           << extended_operands::FlagBits(ours.Flags);
    }
    return testing::AssertionSuccess();
}

TEST_F(ExtendedStrtold, DecimalAgreesWithStrtoldOnRandomTexts) {
    std::mt19937_64 random(19);
    for (int i = 0; i < 20000; ++i) {
        const std::size_t length = i % 100 == 0 ? 20 + random() % 3000 : 1 + random() % 40;
        TDecimal decimal{"", 0};
        for (std::size_t j = 0; j < length; ++j) {
            // Runs of zeros and nines now and then, as in 0.1000000001 or 0.99999.
            const auto kind = random() % 8;
            decimal.digits += kind == 0   ? '0'
                              : kind == 1 ? '9'
                                          : static_cast<char>('0' + random() % 10);
        }
        const auto range = random() % 4;
        decimal.scale = range == 0   ? static_cast<std::int64_t>(random() % 10001) - 5000
                        : range == 1 ? static_cast<std::int64_t>(random() % 61) - 30
                        : range == 2 ? 4932 - static_cast<std::int64_t>(length) + random() % 3
                                     : static_cast<std::int64_t>(random() % 700) - 4970 -
                                           static_cast<std::int64_t>(length);
        ASSERT_TRUE(AgreesWithStrtold(decimal, random() % (length + 1)));
    }
}

// The hardest texts: exactly halfway between two extended values, and a hair to either side.
TEST_F(ExtendedStrtold, DecimalAgreesWithStrtoldAtHalfwayPoints) {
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
        values.push_back(Bits(false, value.Exponent(), value.Significand()));
    }
    for (const TExtended value : values) {
        const TDecimal halfway = HalfwayAbove(value);
        const std::size_t split = halfway.digits.size() / 2;
        ASSERT_TRUE(AgreesWithStrtold(halfway, split));
        ASSERT_TRUE(AgreesWithStrtold(UnitBelow(halfway), split));
        ASSERT_TRUE(AgreesWithStrtold(TouchAbove(halfway), split));
    }
}

}  // namespace
