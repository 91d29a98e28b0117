#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/composition.h"

namespace cli {

/// Which atomic masses a run uses: the window's two-decimal table, or the IUPAC 2021
/// abridged standard atomic weights.
enum class TWeights { Window, Standard };

/// One compound as the user gave it: a formula, or the five count texts (C, H, O, N, S)
/// read as the window reads its entries.
struct TCompound {
    std::optional<std::string> Formula;
    std::array<std::string, calc::ElementCount> Entries{"0", "0", "0", "0", "0"};
};

/// What the window would show for a compound, or its refusal.
struct TResult {
    /// Empty when calculated; else the message as the window shows it (the error box's
    /// text with its full stop, the notice "Введите значения", or the formula's error).
    std::string Error;
    /// The count texts that were calculated: the entries, or the formula's counts.
    std::array<std::string, calc::ElementCount> Texts;
    std::array<double, calc::ElementCount> Counts{};
    calc::TComposition Composition{};
    /// The elements whose columns the window keeps: those whose text is not "0".
    std::array<bool, calc::ElementCount> Shown{};
    std::string MolarMassText;                                  // "180 гр/моль"
    std::array<std::string, calc::ElementCount> FractionTexts;  // "39,99 %"

    bool Calculated() const { return Error.empty(); }
};

/// The window's notice for five entries that all read "0".
inline constexpr std::string_view kEmptyInputNotice = "Введите значения";

/// Calculates as the window's Calculate does: the texts converted in the order C, H, O, N,
/// S (the first that fails is the error), the all-"0" notice, the composition and its
/// failures, then the six result texts in `separator`. A formula's counts are texts with a
/// full stop, converted as such. Writes over `result`, whose texts keep their room, as a
/// batch calculates row after row.
void Calculate(const TCompound& compound, std::string_view separator, TWeights weights,
               TResult& result);

/// The analysis a chemist gave: found fractions in percent (none for an element not
/// determined) and the accepted absolute difference.
struct TFound {
    std::array<std::optional<double>, calc::ElementCount> Values;
    double Tolerance = 0.4;

    bool Any() const;
};

/// One element of the found-against-calculated table.
struct TCheck {
    std::size_t Element;
    double Calculated;            // the unrounded fraction
    std::optional<double> Found;  // none: not determined
    double Difference = 0;        // found - calculated
    std::string DifferenceText;   // "+0,11"
    bool Within = false;
};

/// Every element the window shows, and every other one with a found value, in table order.
/// An element is within the tolerance when the difference as shown, two decimals, is at
/// most the tolerance in magnitude: 99.6 found for 100 calculated is within 0.4.
std::vector<TCheck> CheckFound(const TResult& result, const TFound& found,
                               std::string_view separator);

/// Whether every element with a found value is within the tolerance.
bool AllWithin(const std::vector<TCheck>& checks);

/// A value with the decimals a two-decimal result needs and no more: the difference between
/// a found and a calculated fraction ("+0,11", "-0,23", "0,00").
std::string SignedTwoDecimals(double value, std::string_view separator);

/// The shortest decimal that reads back as the same double, in fixed notation with a full
/// stop, "0" for either zero: the machine formats' plain numbers.
std::string PlainDecimal(double value);
void AppendPlainDecimal(std::string& text, double value);

/// found - calculated, in the core's exact arithmetic.
double Difference(double found, double calculated);

}  // namespace cli
