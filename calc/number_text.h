#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

/// The number texts of the window: an atom count typed by the user, and a result shown.
///
/// Texts and the decimal separator are UTF-8. The separator is one character, which need
/// not be ASCII ("٫", U+066B, is a real one). A separator that cannot serve, because it
/// is empty, longer than one character, not valid UTF-8, or a character that already
/// means something in a number (an ASCII digit, "+", "-", "e", "E" or a space), is
/// replaced by "." in both functions, as the regional settings do for a locale without
/// a usable one. No thousands separator is read or written.

/// The value of a count text, or EConvertError.
///
/// The text is: spaces (U+0020 only, never tabs), an optional "+" or "-", digits, an
/// optional separator followed by digits (at least one digit or the separator must be
/// there), an optional exponent "e" or "E" with an optional sign and digits (no digits
/// mean 0; digits are read only while the exponent so far is below 500), then spaces.
/// Ex: "12" -> 12, ",5" -> 0.5, "5," -> 5, "," -> 0, " 7 " -> 7, "-2" -> -2,
///     "2E-1" -> 0.2, "1e" -> 1 (separator ",").
/// Ex: "", " ", "-", "e5", "1 5", "0x1", "1\t", "1.5" -> EConvertError (separator ",").
///
/// The value is the exact decimal rounded to a 64-bit significand, then to the nearest
/// double, so every text of at most four characters gives the correctly rounded double,
/// while a longer one may differ from it by that double rounding ("1e126").
///
/// Throws EConvertError("'<text>' is not a valid floating point value"), quoting the
/// whole text as passed, when the text does not have that form or its value is beyond
/// the extended range; EOverflow when the value is beyond the double range. A value below
/// the double range becomes zero or a denormal. A "-" sign gives -0 for a zero.
double ParseCount(std::string_view text, std::string_view separator);

/// The display text of a finite value with `precision` significant digits and `digits`
/// decimals, rounded half away from zero on its 18-significant-digit expansion.
///
/// Fixed form when the rounded value's decimal exponent fits the precision, else the
/// exponent form "d[<sep>ddd]E<exp>", the exponent zero-padded to `digits` digits when
/// `digits` is at most 4 and not padded otherwise.
/// Trailing zeros of the significant digits are dropped; a zero, including a negative
/// value that rounds to zero, has no minus sign.
/// Ex (separator ","): (180.18, 7, 0) -> "180", (9999999.6, 7, 0) -> "1E7",
///     (12010000000, 7, 0) -> "1,201E10", (39.99334, 4, 2) -> "39,99",
///     (109.18182, 4, 2) -> "109,20", (12345, 4, 2) -> "1,235E04", (-0.004, 4, 2) -> "0,00".
///
/// Precision is taken within 1..18 and digits within 0..18. Never throws for a finite
/// value; an infinite or NaN value gives "INF", "-INF" or "NAN".
std::string FormatFixed(double value, int precision, int digits, std::string_view separator);

/// A text of FormatFixedText, held in place.
class TNumberText {
public:
    /// The longest text: a sign, 18 integer digits, a four-byte separator and 18 decimals.
    static constexpr std::size_t Capacity = 1 + 18 + 4 + 18;

    std::string_view View() const { return {text_.data(), size_}; }

private:
    friend TNumberText FormatFixedText(double, int, int, std::string_view);

    std::array<char, Capacity> text_{};
    std::size_t size_ = 0;
};

/// FormatFixed's text without a heap allocation, for callers that format many values.
TNumberText FormatFixedText(double value, int precision, int digits, std::string_view separator);

}  // namespace calc
