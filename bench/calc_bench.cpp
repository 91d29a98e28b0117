// Each of the calculator's routines beside the standard library's nearest ones on the same
// inputs: BM_X is ours, BM_X_<routine> a baseline doing the same job. The benchmarks of text
// also report the heap allocations per iteration ("allocations").
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "bench/allocations.h"
#include "bench/compounds.h"
#include "calc/composition.h"
#include "calc/number_text.h"

namespace {

using bench_compounds::CompoundCounts;
using bench_compounds::CompoundTexts;
using bench_compounds::Counts;
using bench_compounds::ParsedWithStrtod;

// A point, as from_chars expects and strtod does in the "C" locale, so that the same texts suit
// both sides.
constexpr std::string_view kSeparator = ".";
constexpr std::string_view kMassSuffix = " гр/моль";
constexpr std::string_view kPercentSuffix = " %";

// The texts of the compounds, and a few more of what a user may type.
std::vector<const char*> CountTexts() {
    std::vector<const char*> texts;
    for (const auto& compound : CompoundTexts) {
        texts.insert(texts.end(), compound.begin(), compound.end());
    }
    texts.push_back("1e3");
    texts.push_back("9999");
    texts.push_back("-1");
    return texts;
}

using CompoundViews = std::array<std::string_view, calc::ElementCount>;

// Measures the texts' lengths once, outside the timed loops. The views point at string literals,
// so they stay valid for the whole run.
std::vector<CompoundViews> CompoundTextViews() {
    std::vector<CompoundViews> compounds;
    for (const auto& texts : CompoundTexts) {
        CompoundViews views;
        for (std::size_t i = 0; i < calc::ElementCount; ++i) views[i] = texts[i];
        compounds.push_back(views);
    }
    return compounds;
}

// Precision and Digits are FormatFixed's two arguments; the baselines take Digits alone, as
// neither printf's nor to_chars' fixed form has a place for the other.
struct TShownValue {
    double Value;
    int Precision;
    int Digits;
};

// The values the window shows for the compounds: molar masses (7, 0) and fractions (4, 2).
std::vector<TShownValue> ShownValues() {
    // One molar mass and five fractions for each of the ten compounds: 60 values, one mass in
    // every six.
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
    // Zeroed, since the molar mass is summed in place. It must be complete before the second loop
    // divides by it. Counts that are all zero would give 0 / 0, a NaN in every fraction; no
    // compound of the table is like that.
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
            // Compared exactly, with no tolerance: a result that differs from strtod's by a single
            // last bit already stops the benchmark.
            if (calc::ParseCount(text, kSeparator) != std::strtod(text, nullptr)) {
                state.SkipWithError("ParseCount and strtod disagree on a count text");
                return false;
            }
        } catch (const std::exception& error) {
            // A text that ParseCount refuses becomes a skipped benchmark with the refusal as its
            // message, and the other benchmarks still run.
            state.SkipWithError(error.what());
            return false;
        }
    }
    return true;
}

// A label's text held in place: a number's text and its unit.
struct TShownText {
    // Size marks the end of the text: there is no closing NUL, and the bytes after it are left
    // unset.
    std::array<char, 64> Text;
    std::size_t Size;
};

// Copies both parts, so the result does not depend on the memory behind the views. Number and
// suffix together must fit in 64 bytes; the mass suffix takes 14 of them in UTF-8, which leaves 50
// for the number.
TShownText Shown(std::string_view number, std::string_view suffix) {
    TShownText shown;
    std::memcpy(shown.Text.data(), number.data(), number.size());
    std::memcpy(shown.Text.data() + number.size(), suffix.data(), suffix.size());
    shown.Size = number.size() + suffix.size();
    return shown;
}

std::string PrintfFixed(double value, int digits, std::string_view suffix) {
    char text[64];
    // The suffix is a view that need not end in a NUL, hence the explicit length in "%.*s". The
    // returned length leaves out the NUL, and the text has to be shorter than the buffer: 39.994
    // with 2 digits and " %" gives "39.99 %", length 7.
    const int length = std::snprintf(text, sizeof text, "%.*f%.*s", digits, value,
                                     static_cast<int>(suffix.size()), suffix.data());
    return std::string(text, static_cast<std::size_t>(length));
}

TShownText ToCharsFixed(double value, int digits, std::string_view suffix) {
    std::array<char, 48> text;
    // to_chars writes no NUL and reports where it stopped, so the length is a difference of
    // pointers: 39.994 with 2 digits ends 5 characters in. A number filling all 48 bytes and the
    // 14 of the mass suffix make 62, still within TShownText.
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, digits)
                          .ptr;
    return Shown({text.data(), static_cast<std::size_t>(end - text.data())}, suffix);
}

void BM_ParseCount(benchmark::State& state) {
    const std::vector<const char*> texts = CountTexts();
    // Checked before the loop, so the comparison is not timed; on a disagreement the benchmark
    // ends with the error already set.
    if (!ParsesLikeStrtod(state, texts)) {
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::ParseCount(texts[next], kSeparator));
        // One text an iteration, in turn: the time reported is an average over 53 texts, the 50 of
        // the compounds and the three added ones.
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
    // Read after the values are built, so that their vector is not counted as the loop's. Moving
    // it up would add that preparation to the average per iteration.
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const TShownValue& shown = values[next];
        benchmark::DoNotOptimize(
            calc::FormatFixed(shown.Value, shown.Precision, shown.Digits, kSeparator));
        next = (next + 1) % values.size();
    }
    bench_allocations::Report(state, allocations);
}

void BM_FormatFixed_snprintf(benchmark::State& state) {
    const std::vector<TShownValue> values = ShownValues();
    std::size_t next = 0;
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const TShownValue& shown = values[next];
        // An empty suffix leaves the number alone, to match what FormatFixed is asked for. The
        // result is a std::string, so a text too long for the string's own buffer shows up in the
        // allocation count.
        benchmark::DoNotOptimize(PrintfFixed(shown.Value, shown.Digits, ""));
        next = (next + 1) % values.size();
    }
    bench_allocations::Report(state, allocations);
}

void BM_FormatFixed_to_chars(benchmark::State& state) {
    const std::vector<TShownValue> values = ShownValues();
    std::size_t next = 0;
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const TShownValue& shown = values[next];
        // The text is built in an array and returned by value in another, with no string in
        // between.
        benchmark::DoNotOptimize(ToCharsFixed(shown.Value, shown.Digits, ""));
        next = (next + 1) % values.size();
    }
    bench_allocations::Report(state, allocations);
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
        // The same counts in the same order as BM_CalcComposition, so the two times differ by the
        // arithmetic and the checks alone.
        benchmark::DoNotOptimize(PlainDoubleComposition(compounds[next]));
        next = (next + 1) % compounds.size();
    }
}

// One press of the button: five count texts read, the composition, six result texts.
void BM_WholeCalculation(benchmark::State& state) {
    // CountTexts holds every text of the compounds, so this check covers all that the loop below
    // parses.
    if (!ParsesLikeStrtod(state, CountTexts())) {
        return;
    }
    const std::vector<CompoundViews> compounds = CompoundTextViews();
    std::size_t next = 0;
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const CompoundViews& texts = compounds[next];
        Counts counts{};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            counts[i] = calc::ParseCount(texts[i], kSeparator);
        }
        const calc::TComposition composition = calc::CalcComposition(counts);
        std::array<TShownText, calc::ElementCount + 1> shown;
        // The temporary that FormatFixedText returns lives to the end of the whole expression, so
        // its view is still valid while Shown copies from it. Keeping the view for a later
        // statement would leave it dangling. Index 0 is the mass and i + 1 the fraction of element
        // i.
        shown[0] = Shown(calc::FormatFixedText(composition.MolarMass, 7, 0, kSeparator).View(),
                         kMassSuffix);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            shown[i + 1] =
                Shown(calc::FormatFixedText(composition.Fractions[i], 4, 2, kSeparator).View(),
                      kPercentSuffix);
        }
        // Given the whole array, so that the compiler can drop none of the six texts as unused.
        benchmark::DoNotOptimize(shown);
        next = (next + 1) % compounds.size();
    }
    bench_allocations::Report(state, allocations);
}

void BM_WholeCalculation_strtod_snprintf(benchmark::State& state) {
    std::size_t next = 0;
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const calc::TComposition composition =
            PlainDoubleComposition(ParsedWithStrtod(CompoundTexts[next]));
        std::array<std::string, calc::ElementCount + 1> shown;
        // With its 14-byte unit a mass text such as "180 гр/моль" takes 17 bytes, which may not
        // fit a string's own small buffer and then costs an allocation.
        shown[0] = PrintfFixed(composition.MolarMass, 0, kMassSuffix);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            shown[i + 1] = PrintfFixed(composition.Fractions[i], 2, kPercentSuffix);
        }
        benchmark::DoNotOptimize(shown);
        next = (next + 1) % CompoundTexts.size();
    }
    bench_allocations::Report(state, allocations);
}

// The fastest standard route: from_chars, the plain double arithmetic, to_chars, and the
// texts held in place.
void BM_WholeCalculation_from_chars_to_chars(benchmark::State& state) {
    const std::vector<CompoundViews> compounds = CompoundTextViews();
    std::size_t next = 0;
    const std::uint64_t allocations = bench_allocations::Count();
    for (auto _ : state) {
        const CompoundViews& texts = compounds[next];
        Counts counts{};
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            // from_chars works on a range and needs no NUL. Success alone is not enough, as it
            // also succeeds on a leading number followed by other text: "0.5" has to end exactly 3
            // bytes in.
            const auto [end, error] =
                std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), counts[i]);
            if (error != std::errc() || end != texts[i].data() + texts[i].size()) {
                state.SkipWithError("from_chars left text unread");
            }
        }
        const calc::TComposition composition = PlainDoubleComposition(counts);
        std::array<TShownText, calc::ElementCount + 1> shown;
        shown[0] = ToCharsFixed(composition.MolarMass, 0, kMassSuffix);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            shown[i + 1] = ToCharsFixed(composition.Fractions[i], 2, kPercentSuffix);
        }
        benchmark::DoNotOptimize(shown);
        next = (next + 1) % compounds.size();
    }
    bench_allocations::Report(state, allocations);
}

// Ours first and its baselines right after it: benchmarks run in the order of registration by
// default, so each group stays together in the report.
BENCHMARK(BM_ParseCount);
BENCHMARK(BM_ParseCount_strtod);
BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_FormatFixed_snprintf);
BENCHMARK(BM_FormatFixed_to_chars);
BENCHMARK(BM_CalcComposition);
BENCHMARK(BM_CalcComposition_PlainDouble);
BENCHMARK(BM_WholeCalculation);
BENCHMARK(BM_WholeCalculation_strtod_snprintf);
BENCHMARK(BM_WholeCalculation_from_chars_to_chars);

}  // namespace
