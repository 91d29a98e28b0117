#pragma once

// How far a formatted value may lie from the value read back from its text: half a unit of
// the last place kept, 10^(E - K), plus half a unit of the 18th significant digit, plus the
// two roundings of reading the text back. Shared by the tests and the fuzz target.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long double ReadBackBound(double value, int precision, int digits) {
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.17e", value);
    const int exponent = value == 0 ? 0 : std::atoi(std::strchr(printed, 'e') + 1) + 1;
    const int kept = std::min(precision, exponent + digits);
    const long double formatting =
        0.5L * std::pow(10.0L, exponent - kept) + 0.5L * std::pow(10.0L, exponent - 18);
    return (formatting + (std::fabs(value) + formatting) * 0x1p-52L) * (1 + 1e-15L);
}
