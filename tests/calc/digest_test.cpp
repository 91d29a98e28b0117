// The same numbers on every platform, bit for bit: a digest of what the core gives for a
// fixed, seeded spread of count texts and counts (every value's bits, every text, every
// failure's message), against one figure that the Linux, Windows and browser builds must all
// reach.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "calc/composition.h"
#include "calc/errors.h"
#include "calc/number_text.h"

namespace {

// FNV-1a, 64 bits.
class TDigest {
public:
    void Add(std::string_view bytes) {
        for (const char byte : bytes) {
            value_ = (value_ ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
        Add(std::uint64_t{bytes.size()});
    }
    void Add(std::uint64_t word) {
        for (int shift = 0; shift < 64; shift += 8) {
            value_ = (value_ ^ ((word >> shift) & 0xFF)) * 0x100000001b3ULL;
        }
    }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// splitmix64: the same sequence everywhere.
class TSequence {
public:
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_ = 20261225;
};

constexpr std::string_view kSeparator = ",";

// Texts of up to four characters from what a count is made of, digits weighted up.
std::string CountText(TSequence& sequence) {
    constexpr std::string_view kCharacters = "0123456789012345678901234567890123456789,-+eE ";
    std::string text;
    for (std::size_t length = sequence.Below(5); length > 0; --length) {
        text += kCharacters[sequence.Below(kCharacters.size())];
    }
    return text;
}

void AddResults(TDigest& digest, const std::array<double, calc::ElementCount>& counts) {
    try {
        const calc::TComposition composition = calc::CalcComposition(counts);
        digest.Add(composition.MolarMass);
        digest.Add(calc::FormatFixed(composition.MolarMass, 7, 0, kSeparator));
        for (const double fraction : composition.Fractions) {
            digest.Add(fraction);
            digest.Add(calc::FormatFixed(fraction, 4, 2, kSeparator));
        }
    } catch (const calc::ECalcError& failure) {
        digest.Add(failure.Message());
    }
}

TEST(Digest, TheSameBitsOnEveryPlatform) {
    TSequence sequence;
    TDigest digest;
    for (int round = 0; round < 20000; ++round) {
        std::array<double, calc::ElementCount> counts{};
        bool converted = true;
        for (double& count : counts) {
            const std::string text = sequence.Below(3) == 0 ? "0" : CountText(sequence);
            try {
                count = calc::ParseCount(text, kSeparator);
                digest.Add(count);
            } catch (const calc::ECalcError& failure) {
                digest.Add(failure.Message());
                converted = false;
            }
        }
        if (converted) {
            AddResults(digest, counts);
        }
        // Values beyond what four characters give: the whole double range's exponents.
        const double wide = std::bit_cast<double>(sequence.Next() & 0x7FEFFFFFFFFFFFFFULL);
        digest.Add(calc::FormatFixed(wide, 7, 0, kSeparator));
        digest.Add(calc::FormatFixed(-wide, 4, 2, kSeparator));
    }
    EXPECT_EQ(digest.Value(), 0xcf7790dbed10bd23ULL) << std::hex << "digest 0x" << digest.Value();
}

}  // namespace
