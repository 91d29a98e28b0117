/*
 * Takes a compound from its texts to counts, composition and display texts, and compares the
 * calculated fractions with found ones. Calculate has to succeed before CheckFound is called on
 * its result, and AllWithin then reduces the checks to one answer. Calculation errors are stored
 * as text in the result, not thrown to the caller.
 */
#include "cli/compound.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calc/errors.h"
#include "calc/extended.h"
#include "calc/formula.h"
#include "calc/number_text.h"

namespace cli {

namespace {

constexpr std::string_view kZeroText = "0";
constexpr std::string_view kMolarMassUnit = " гр/моль";
constexpr std::string_view kPercent = " %";

calc::TComposition Compose(const std::array<double, calc::ElementCount>& counts, TWeights weights) {
    return weights == TWeights::Window ? calc::CalcComposition(counts)
                                       : calc::CalcComposition(counts, calc::StandardAtomicWeights);
}

}  // namespace

// Writes into the caller's result so that its strings keep their room between batch lines. After
// an error the other fields may still hold an earlier compound's values, so the error has to be
// checked first.
void Calculate(const TCompound& compound, std::string_view separator, TWeights weights,
               TResult& result) {
    result.Error.clear();
    try {
        const bool formula = compound.Formula.has_value();
        if (formula) {
            calc::FormulaCounts(*compound.Formula, result.Texts);
        } else {
            result.Texts = compound.Entries;
        }
        // Count texts made from a formula use "." whatever the run's separator is; typed counts
        // use the run's own.
        const std::string_view countSeparator = formula ? "." : separator;
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            result.Counts[i] = calc::ParseCount(result.Texts[i], countSeparator);
        }
        // Compares text, not value: five entries of "0" give the notice, while a typed "0.0" goes
        // on to the calculation.
        if (std::all_of(result.Texts.begin(), result.Texts.end(),
                        [](const std::string& text) { return text == kZeroText; })) {
            result.Error = kEmptyInputNotice;
            return;
        }
        result.Composition = Compose(result.Counts, weights);
    } catch (const calc::ECalcError& failure) {
        result.Error = calc::WithFinalFullStop(failure.Message());
        return;
    }
    result.MolarMassText.assign(
        calc::FormatFixedText(result.Composition.MolarMass, 7, 0, separator).View());
    result.MolarMassText += kMolarMassUnit;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        result.FractionTexts[i].assign(
            calc::FormatFixedText(result.Composition.Fractions[i], 4, 2, separator).View());
        result.FractionTexts[i] += kPercent;
        // Also by text, so an element typed as "0.0" is still shown.
        result.Shown[i] = result.Texts[i] != kZeroText;
    }
}

bool TFound::Any() const {
    return std::any_of(Values.begin(), Values.end(),
                       [](const std::optional<double>& value) { return value.has_value(); });
}

// Lists the elements that are shown or have a found value, so a found value for an element absent
// from the compound is checked too.
std::vector<TCheck> CheckFound(const TResult& result, const TFound& found,
                               std::string_view separator) {
    std::vector<TCheck> checks;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        if (!result.Shown[i] && !found.Values[i]) continue;
        TCheck check{i, result.Composition.Fractions[i], found.Values[i], 0, "", false};
        if (check.Found) {
            check.Difference = Difference(*check.Found, check.Calculated);
            check.DifferenceText = SignedTwoDecimals(check.Difference, separator);
            // The shown text read back: a decimal of two places, judged as a reader does.
            std::string shown = SignedTwoDecimals(check.Difference, ".");
            // Drops the sign to compare the size alone. With a tolerance of 0.4, a difference of
            // 0.4004 shows as "+0.40" and is within; 0.406 shows as "+0.41" and is not.
            if (shown.front() == '-' || shown.front() == '+') shown.erase(0, 1);
            check.Within = calc::ParseCount(shown, ".") <= found.Tolerance;
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

// Elements without a found value do not count against the result, and an empty list is within.
bool AllWithin(const std::vector<TCheck>& checks) {
    return std::all_of(checks.begin(), checks.end(),
                       [](const TCheck& check) { return !check.Found || check.Within; });
}

std::string SignedTwoDecimals(double value, std::string_view separator) {
    // Precision 18 keeps both decimals real: with 4, as for the percentages, 109.18182 would
    // become "109,20" instead of "109,18".
    std::string text = calc::FormatFixed(value, 18, 2, separator);
    // A zero has no sign, whichever side it rounded from.
    const bool zero = text.find_first_of("123456789") == std::string::npos;
    if (text.front() != '-' && !zero) text.insert(0, 1, '+');
    return text;
}

std::string PlainDecimal(double value) {
    std::string text;
    AppendPlainDecimal(text, value);
    return text;
}

void AppendPlainDecimal(std::string& text, double value) {
    // Handled apart so that a negative zero gives "0" and not "-0".
    if (value == 0) {
        text += '0';
        return;
    }
    // to_chars writes the shortest digits that read back as the same double, with "." in any
    // locale. Without an exponent, the longest such text is under 330 characters, so 400 are
    // enough.
    std::array<char, 400> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed);
    text.append(buffer.data(), written.ptr);
}

// Found minus calculated, so a positive result means more was found. The subtraction adds the
// calculated value with its sign flipped, in extended precision, and converts to double at the
// end.
double Difference(double found, double calculated) {
    const calc::TExtended minuend = calc::ExtendedFromDouble(found).Value;
    const calc::TExtended subtrahend = calc::ExtendedFromDouble(calculated).Value;
    const calc::TExtended negated = calc::TExtended::FromBits(
        !subtrahend.Negative(), subtrahend.Exponent(), subtrahend.Significand());
    return calc::ToDouble(calc::Add(minuend, negated).Value).Value;
}

}  // namespace cli
