// Each of the calculator's routines beside the C library's nearest one on the same inputs:
// BM_X is ours, BM_X_<routine> the baseline doing the same job.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/number_text.h"

namespace {

using Counts = std::array<double, calc::ElementCount>;

constexpr const char* kSeparator = ".";
constexpr const char* kMassSuffix = " гр/моль";
constexpr const char* kPercentSuffix = " %";

// Real compounds as a user types them: short texts both ParseCount and strtod read in full.
constexpr std::array<std::array<const char*, calc::ElementCount>, 10> kCompoundTexts{{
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

std::vector<const char*> CountTexts() {
    std::vector<const char*> texts;
    for (const auto& compound : kCompoundTexts) {
        texts.insert(texts.end(), compound.begin(), compound.end());
    }
    texts.push_back("1e3");
    texts.push_back("9999");
    texts.push_back("-1");
    return texts;
}

Counts ParsedWithStrtod(const std::array<const char*, calc::ElementCount>& texts) {
    Counts counts{};
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        counts[i] = std::strtod(texts[i], nullptr);
    }
    return counts;
}

std::vector<Counts> CompoundCounts() {
    std::vector<Counts> compounds;
    for (const auto& texts : kCompoundTexts) {
        compounds.push_back(ParsedWithStrtod(texts));
    }
    return compounds;
}

struct TShownValue {
    double Value;
    int Precision;
    int Digits;
};

// The values the window shows for the compounds: molar masses (7, 0) and fractions (4, 2).
std::vector<TShownValue> ShownValues() {
    std::vector<TShownValue> values;
    for (const Counts& counts : CompoundCounts()) {
        const calc::TComposition composition = calc::CalcComposition(counts);
        values.push_back({composition.MolarMass, 7, 0});
        for (double fraction : composition.Fractions) {
            values.push_back({fraction, 4, 2});
        }
    }
    return values;
}

// The composition the naive way: a double sum and double divisions, no failure checks.
calc::TComposition PlainDoubleComposition(const Counts& counts) {
    calc::TComposition result{};
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        result.MolarMass += counts[i] * calc::ElementTable[i].AtomicMass;
    }
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        result.Fractions[i] = counts[i] * calc::ElementTable[i].AtomicMass / result.MolarMass * 100;
    }
    return result;
}

// A benchmark of ours only means something once it reads every text as strtod does.
bool ParsesLikeStrtod(benchmark::State& state, const std::vector<const char*>& texts) {
    for (const char* text : texts) {
        try {
            if (calc::ParseCount(text, kSeparator) != std::strtod(text, nullptr)) {
                state.SkipWithError("ParseCount and strtod disagree on a count text");
                return false;
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return false;
        }
    }
    return true;
}

std::string PrintfFixed(double value, int digits, const char* suffix) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*f%s", digits, value, suffix);
    return std::string(text, static_cast<std::size_t>(length));
}

void BM_ParseCount(benchmark::State& state) {
    const std::vector<const char*> texts = CountTexts();
    if (!ParsesLikeStrtod(state, texts)) {
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::ParseCount(texts[next], kSeparator));
        next = (next + 1) % texts.size();
    }
}

// strtod alone does not reject trailing text, so the end is checked as ParseCount does.
void BM_ParseCount_strtod(benchmark::State& state) {
    const std::vector<const char*> texts = CountTexts();
    std::size_t next = 0;
    for (auto _ : state) {
        char* end = nullptr;
        const double value = std::strtod(texts[next], &end);
        if (*end != '\0') {
            state.SkipWithError("strtod left text unread");
        }
        benchmark::DoNotOptimize(value);
        next = (next + 1) % texts.size();
    }
}

void BM_FormatFixed(benchmark::State& state) {
    const std::vector<TShownValue> values = ShownValues();
    std::size_t next = 0;
    for (auto _ : state) {
        const TShownValue& shown = values[next];
        benchmark::DoNotOptimize(
            calc::FormatFixed(shown.Value, shown.Precision, shown.Digits, kSeparator));
        next = (next + 1) % values.size();
    }
}

void BM_FormatFixed_snprintf(benchmark::State& state) {
    const std::vector<TShownValue> values = ShownValues();
    std::size_t next = 0;
    for (auto _ : state) {
        const TShownValue& shown = values[next];
        benchmark::DoNotOptimize(PrintfFixed(shown.Value, shown.Digits, ""));
        next = (next + 1) % values.size();
    }
}

void BM_CalcComposition(benchmark::State& state) {
    const std::vector<Counts> compounds = CompoundCounts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::CalcComposition(compounds[next]));
        next = (next + 1) % compounds.size();
    }
}

void BM_CalcComposition_PlainDouble(benchmark::State& state) {
    const std::vector<Counts> compounds = CompoundCounts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainDoubleComposition(compounds[next]));
        next = (next + 1) % compounds.size();
    }
}

// One press of the button: five count texts read, the composition, six result texts.
void BM_WholeCalculation(benchmark::State& state) {
    if (!ParsesLikeStrtod(state, CountTexts())) {
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& texts = kCompoundTexts[next];
        Counts counts{};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            counts[i] = calc::ParseCount(texts[i], kSeparator);
        }
        const calc::TComposition composition = calc::CalcComposition(counts);
        std::array<std::string, calc::ElementCount + 1> shown;
        shown[0] = calc::FormatFixed(composition.MolarMass, 7, 0, kSeparator) + kMassSuffix;
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            shown[i + 1] =
                calc::FormatFixed(composition.Fractions[i], 4, 2, kSeparator) + kPercentSuffix;
        }
        benchmark::DoNotOptimize(shown);
        next = (next + 1) % kCompoundTexts.size();
    }
}

void BM_WholeCalculation_strtod_snprintf(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const calc::TComposition composition =
            PlainDoubleComposition(ParsedWithStrtod(kCompoundTexts[next]));
        std::array<std::string, calc::ElementCount + 1> shown;
        shown[0] = PrintfFixed(composition.MolarMass, 0, kMassSuffix);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            shown[i + 1] = PrintfFixed(composition.Fractions[i], 2, kPercentSuffix);
        }
        benchmark::DoNotOptimize(shown);
        next = (next + 1) % kCompoundTexts.size();
    }
}

BENCHMARK(BM_ParseCount);
BENCHMARK(BM_ParseCount_strtod);
BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_FormatFixed_snprintf);
BENCHMARK(BM_CalcComposition);
BENCHMARK(BM_CalcComposition_PlainDouble);
BENCHMARK(BM_WholeCalculation);
BENCHMARK(BM_WholeCalculation_strtod_snprintf);

}  // namespace
