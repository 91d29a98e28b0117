#pragma once

// Real compounds as a user types them, for the benchmarks of the core: short texts that both
// ParseCount and the C library read in full, and their counts.

#include <array>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "calc/composition.h"

namespace bench_compounds {

using Counts = std::array<double, calc::ElementCount>;

inline constexpr std::array<std::array<const char*, calc::ElementCount>, 10> CompoundTexts{{
    {"6", "12", "6", "0", "0"},    // glucose
    {"0", "2", "1", "0", "0"},     // water
    {"2", "6", "1", "0", "0"},     // ethanol
    {"6", "6", "0", "0", "0"},     // benzene
    {"0", "3", "0", "1", "0"},     // ammonia
    {"12", "22", "11", "0", "0"},  // sucrose
    {"8", "10", "2", "4", "0"},    // caffeine
    {"5", "11", "2", "1", "1"},    // methionine
    {"0", "2", "4", "0", "1"},     // sulphuric acid
    {"1", "4", "1", "2", "0.5"},   // a fractional count
}};

inline Counts ParsedWithStrtod(const std::array<const char*, calc::ElementCount>& texts) {
    Counts counts{};
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        counts[i] = std::strtod(texts[i], nullptr);
    }
    return counts;
}

inline std::vector<Counts> CompoundCounts() {
    std::vector<Counts> compounds;
    for (const auto& texts : CompoundTexts) compounds.push_back(ParsedWithStrtod(texts));
    return compounds;
}

}  // namespace bench_compounds
