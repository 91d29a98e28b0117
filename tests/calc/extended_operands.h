#pragma once

// Operands for testing the extended arithmetic and how to show them: the edge classes of the
// format, and random encodings drawn as TestFloat draws them, from exponents and significand
// patterns where faults hide (the ends of the range, runs of ones and zeros, few significant bits,
// so that exact results, ties and carries out of the significand come up often).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "calc/extended.h"

namespace extended_operands {

using calc::TExtended;

inline constexpr std::uint64_t IntegerBit = 1ULL << 63;
inline constexpr std::uint16_t Bias = 16383;

inline TExtended Bits(bool negative, int exponent, std::uint64_t significand) {
    return TExtended::FromBits(negative, static_cast<std::uint16_t>(exponent), significand);
}

// "+3fff:8000000000000000" for 1.
inline std::string Describe(TExtended value) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%04x:%016llx", value.Negative() ? '-' : '+',
                  static_cast<unsigned>(value.Exponent()),
                  static_cast<unsigned long long>(value.Significand()));
    return text;
}

// Flags as the x87 status word's bits, to compare with written-out rows and to print.
constexpr unsigned FlagBits(calc::TFloatFlags flags) { return static_cast<unsigned>(flags); }

inline bool SameBits(TExtended a, TExtended b) {
    return a.Negative() == b.Negative() && a.Exponent() == b.Exponent() &&
           a.Significand() == b.Significand();
}

// The edge classes, both signs.
inline std::vector<TExtended> EdgeValues() {
    const std::vector<TExtended> magnitudes = {
        Bits(false, 0, 0),  // zero
        Bits(false, 0, 1),  // smallest denormal
        Bits(false, 0, 3),
        Bits(false, 0, IntegerBit - 1),  // largest denormal
        Bits(false, 0, IntegerBit >> 1),
        Bits(false, 1, IntegerBit),  // smallest normal
        Bits(false, 1, IntegerBit | 1),
        Bits(false, 1, ~0ULL),
        Bits(false, 2, IntegerBit),
        Bits(false, 64, IntegerBit),                   // 2^-16318
        Bits(false, Bias - 1, IntegerBit),             // 1/2
        Bits(false, Bias, IntegerBit),                 // 1
        Bits(false, Bias, IntegerBit | 1),             // 1 + ulp
        Bits(false, Bias, ~0ULL),                      // 2 - ulp
        Bits(false, Bias - 1, ~0ULL),                  // 1 - ulp/2
        Bits(false, Bias - 64, IntegerBit),            // half a unit of 1: ties
        Bits(false, Bias - 65, 0xC000000000000000),    // below it
        Bits(false, Bias + 1, 0xC000000000000000),     // 3
        Bits(false, Bias + 3, 0xA000000000000000),     // 10
        Bits(false, Bias + 6, 0xC800000000000000),     // 100
        Bits(false, Bias - 4, 0xCCCCCCCCCCCCCCCD),     // 0.1, rounded
        Bits(false, Bias + 1023, 0xFFFFFFFFFFFFF800),  // the largest double
        Bits(false, Bias + 1023, 0xFFFFFFFFFFFFFBFF),  // just below 2^1024 - 2^970
        Bits(false, Bias + 1023, 0xFFFFFFFFFFFFFC00),  // 2^1024 - 2^970
        Bits(false, Bias + 1024, IntegerBit),          // 2^1024
        Bits(false, Bias - 1022, IntegerBit),          // smallest normal double
        Bits(false, Bias - 1023, 0xFFFFFFFFFFFFFC00),  // rounds up to it
        Bits(false, Bias - 1023, 0xFFFFFFFFFFFFF800),  // a denormal double's tie
        Bits(false, Bias - 1074, IntegerBit),          // smallest denormal double
        Bits(false, Bias - 1075, IntegerBit),          // half of it
        Bits(false, Bias - 1075, IntegerBit | 1),      // just above half
        Bits(false, Bias - 1076, ~0ULL),               // below half
        Bits(false, 0x7FFE, IntegerBit),
        Bits(false, 0x7FFE, ~0ULL),  // largest finite
        Bits(false, 0x7FFD, ~0ULL),
        Bits(false, 0x7FFF, IntegerBit),          // infinity
        Bits(false, 0x7FFF, 0xC000000000000000),  // quiet NaN, no payload
        Bits(false, 0x7FFF, 0xC000000000000001),  // quiet NaN
        Bits(false, 0x7FFF, 0x8000000000000001),  // signaling NaN
        Bits(false, 0x7FFF, 0xBFFFFFFFFFFFFFFF),  // signaling NaN
        Bits(false, 0, IntegerBit),               // pseudo-denormal
        Bits(false, 0, IntegerBit | 5),           // pseudo-denormal
        Bits(false, 5, 0x1234),                   // unnormal
        Bits(false, Bias, 0),                     // unnormal zero
        Bits(false, 0x7FFF, 0),                   // pseudo-infinity
        Bits(false, 0x7FFF, 0x4000000000000000),  // pseudo-NaN
    };
    std::vector<TExtended> values;
    for (const TExtended& value : magnitudes) {
        values.push_back(value);
        values.push_back(Bits(true, value.Exponent(), value.Significand()));
    }
    return values;
}

// TestFloat's way: a random sign, an exponent from the ends of the range, around 1 or
// anywhere, and a significand from a pattern.
class TRandomOperands {
public:
    explicit TRandomOperands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Next() { return random_(); }

    std::uint64_t Significand() {
        const int low = static_cast<int>(random_() % 64);
        const int high = static_cast<int>(random_() % 64);
        switch (random_() % 8) {
            case 0:  // a run of ones from some bit up to another
                return low <= high ? (~0ULL >> (63 - high)) & (~0ULL << low) : 0;
            case 1:  // a single bit
                return 1ULL << low;
            case 2:  // all ones but one bit
                return ~(1ULL << low);
            case 3:  // random bits, the low ones cleared: few significant bits
                return random_() & (~0ULL << low);
            case 4:  // random bits, the high ones cleared
                return random_() >> high;
            case 5:  // ones down from the top, then random
                return ~(~0ULL >> high) | (random_() >> high);
            default:
                return random_();
        }
    }

    int Exponent() {
        switch (random_() % 8) {
            case 0:
                return static_cast<int>(random_() % 4);  // denormal and the smallest normals
            case 1:
                return 0x7FFE - static_cast<int>(random_() % 4);  // the largest
            case 2:
                return Bias - 1023 + static_cast<int>(random_() % 5) - 2;  // the double ends
            case 3:
                return Bias + 1023 + static_cast<int>(random_() % 5) - 2;
            case 4:
                return Bias - 1075 + static_cast<int>(random_() % 70) - 60;
            case 5:
                return static_cast<int>(random_() % 0x8000);  // anywhere, infinities too
            default:
                return Bias + static_cast<int>(random_() % 140) - 70;  // around 1
        }
    }

    // A canonical encoding: the integer bit as the exponent requires.
    TExtended Canonical(int exponent) {
        std::uint64_t significand = Significand();
        if (exponent == 0) {
            significand &= ~IntegerBit;
        } else {
            significand |= IntegerBit;
        }
        return Bits(random_() % 2 == 0, exponent, significand);
    }

    TExtended Value() { return Canonical(Exponent()); }

    // An operand near another one's exponent, for sums and quotients whose operands meet.
    TExtended Near(TExtended other) {
        if (random_() % 2 == 0) return Value();
        const int exponent =
            static_cast<int>(other.Exponent()) + static_cast<int>(random_() % 141) - 70;
        return Canonical(std::clamp(exponent, 0, 0x7FFF));
    }

    // Any bits at all, non-canonical encodings included, now and then.
    TExtended AnyEncoding() {
        if (random_() % 16 != 0) return Value();
        return Bits(random_() % 2 == 0, Exponent(), Significand());
    }

private:
    std::mt19937_64 random_;
};

}  // namespace extended_operands
