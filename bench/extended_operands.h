#pragma once

// The operands of the extended arithmetic's benchmarks: what a calculation meets, counts
// times masses and their sums, quotients of them and percentages, all normal, in a fixed
// pseudo-random order. Shared by our type's benchmarks and the x87's beside them.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "calc/extended.h"

namespace bench_operands {

inline constexpr std::size_t OperandCount = 256;

// Values of a magnitude between 2^-8 and 2^24, with full 64-bit significands.
inline std::vector<calc::TExtended> Operands(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<calc::TExtended> operands;
    for (std::size_t i = 0; i < OperandCount; ++i) {
        const auto exponent = static_cast<std::uint16_t>(16383 - 8 + random() % 32);
        operands.push_back(
            calc::TExtended::FromBits(random() % 4 == 0, exponent, random() | (1ULL << 63)));
    }
    return operands;
}

inline std::vector<double> DoubleOperands(std::uint64_t seed) {
    std::vector<double> operands;
    for (const calc::TExtended& value : Operands(seed)) {
        operands.push_back(calc::ToDouble(value).Value);
    }
    return operands;
}

}  // namespace bench_operands
