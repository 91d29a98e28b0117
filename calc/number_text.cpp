#include "calc/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "calc/errors.h"
#include "calc/extended.h"

#ifndef __cpp_lib_to_chars
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

namespace calc {

namespace {

constexpr std::string_view DefaultSeparator = ".";

// The byte count of the UTF-8 character `text` starts with and the allowed range of its
// second byte (narrower after some leads, to exclude overlongs, surrogates and values
// above U+10FFFF); a length of 0 for a byte that cannot start a character.
struct Utf8Lead {
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Utf8Lead ReadUtf8Lead(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsOneUtf8Character(std::string_view text) {
    if (text.empty()) return false;
    const Utf8Lead lead = ReadUtf8Lead(static_cast<unsigned char>(text[0]));
    if (lead.length == 0 || text.size() != lead.length) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        if (byte < low || byte > high) return false;
    }
    return true;
}

std::string_view UsableSeparator(std::string_view separator) {
    constexpr std::string_view taken = "0123456789+-eE ";
    if (!IsOneUtf8Character(separator)) return DefaultSeparator;
    if (separator.size() == 1 && taken.find(separator[0]) != std::string_view::npos) {
        return DefaultSeparator;
    }
    return separator;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A count text taken apart: value = digits of `integer` and `fraction` x 10^(exponent -
// fraction size), negated when `negative`.
struct CountParts {
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
    int exponent = 0;
};

class CountScanner {
public:
    CountScanner(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator) {}

    // The parts, or false when the text does not have the form of a count.
    bool Scan(CountParts& parts) {
        SkipSpaces();
        parts.negative = Skip('-');
        if (!parts.negative) Skip('+');
        parts.integer = Digits();
        const bool hasSeparator = Skip(separator_);
        if (hasSeparator) parts.fraction = Digits();
        if (parts.integer.empty() && !hasSeparator) return false;
        if (Skip('e') || Skip('E')) parts.exponent = Exponent();
        SkipSpaces();
        return position_ == text_.size();
    }

private:
    bool Skip(char c) {
        if (position_ == text_.size() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    bool Skip(std::string_view s) {
        if (text_.substr(position_, s.size()) != s) return false;
        position_ += s.size();
        return true;
    }

    void SkipSpaces() {
        while (Skip(' ')) {
        }
    }

    std::string_view Digits() {
        const std::size_t start = position_;
        while (position_ < text_.size() && IsDigit(text_[position_])) ++position_;
        return text_.substr(start, position_ - start);
    }

    // Digits stop being read once the exponent reaches 500, far past either range; one
    // left unread then fails the text's end check.
    int Exponent() {
        const bool negative = Skip('-');
        if (!negative) Skip('+');
        int exponent = 0;
        while (exponent < 500 && position_ < text_.size() && IsDigit(text_[position_])) {
            exponent = exponent * 10 + (text_[position_] - '0');
            ++position_;
        }
        return negative ? -exponent : exponent;
    }

    std::string_view text_;
    std::string_view separator_;
    std::size_t position_ = 0;
};

}  // namespace

double ParseCount(std::string_view text, std::string_view separator) {
    CountParts parts;
    if (!CountScanner(text, UsableSeparator(separator)).Scan(parts)) throw EConvertError(text);
    const std::int64_t scale = static_cast<std::int64_t>(parts.exponent) -
                               static_cast<std::int64_t>(parts.fraction.size());
    const TExtendedResult magnitude = ExtendedFromDecimal(parts.integer, parts.fraction, scale);
    if (HasAny(magnitude.Flags, TFloatFlags::Overflow)) throw EConvertError(text);
    const TDoubleResult value = ToDouble(magnitude.Value);
    if (HasAny(value.Flags, TFloatFlags::Overflow)) throw EOverflow();
    return parts.negative ? -value.Value : value.Value;
}

namespace {

constexpr int SignificantDigitCount = 18;

// A non-negative value as 0.d1d2d3... x 10^exponent, without trailing zeros (digits past
// the end are zeros); an empty digit string is zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

void DropTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// The first 18 significant digits of a finite magnitude, rounded to nearest, ties to even
// on the exact binary value.
DecimalDigits EighteenDigits(double magnitude) {
    if (magnitude == 0) return {};
    // "d.<17 digits>e<sign><2 or 3 digits>", correctly rounded and in no locale. {fmt} where
    // the C++ library has no floating-point to_chars (Emscripten's), as it takes twice the
    // time of the standard library's where there is one.
    std::array<char, 32> buffer{};
#ifdef __cpp_lib_to_chars
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, SignificantDigitCount - 1)
                          .ptr;
#else
    const char* end =
        fmt::format_to_n(buffer.data(), buffer.size(), FMT_COMPILE("{:.17e}"), magnitude).out;
#endif
    DecimalDigits result;
    result.digits.reserve(SignificantDigitCount);
    result.digits += buffer[0];
    result.digits.append(buffer.data() + 2, SignificantDigitCount - 1);
    const char* exponentSign = buffer.data() + SignificantDigitCount + 2;
    int exponent = 0;
    std::from_chars(exponentSign + 1, end, exponent);
    result.exponent = (*exponentSign == '-' ? -exponent : exponent) + 1;
    DropTrailingZeros(result.digits);
    return result;
}

// Keeps `kept` digits, adding one unit in the last kept place when the next digit is 5 or
// more: half away from zero on the digits given.
void RoundHalfAway(DecimalDigits& number, int kept) {
    if (kept < 0) {
        number.digits.clear();
        return;
    }
    std::string& digits = number.digits;
    if (static_cast<std::size_t>(kept) >= digits.size()) return;
    const bool roundUp = digits[static_cast<std::size_t>(kept)] >= '5';
    digits.resize(static_cast<std::size_t>(kept));
    if (roundUp) {
        while (!digits.empty() && digits.back() == '9') digits.pop_back();
        if (digits.empty()) {
            digits.push_back('1');
            ++number.exponent;
        } else {
            ++digits.back();
        }
    }
    DropTrailingZeros(digits);
}

std::string ExponentForm(const DecimalDigits& number, bool negative, int digits,
                         std::string_view separator) {
    std::string text = negative ? "-" : "";
    text += number.digits[0];
    if (number.digits.size() > 1) text.append(separator).append(number.digits, 1);
    text += 'E';
    const int exponent = number.exponent - 1;
    if (exponent < 0) text += '-';
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    const std::size_t width = digits <= 4 ? static_cast<std::size_t>(digits) : 0;
    if (exponentDigits.size() < width) text.append(width - exponentDigits.size(), '0');
    return text + exponentDigits;
}

std::string FixedForm(const DecimalDigits& number, bool negative, int digits,
                      std::string_view separator) {
    const std::string& significant = number.digits;
    const int exponent = significant.empty() ? 0 : number.exponent;
    std::string text = negative && !significant.empty() ? "-" : "";
    if (exponent <= 0) {
        text += '0';
    } else {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent);
        text.append(significant, 0, integerDigits);
        if (integerDigits > significant.size()) {
            text.append(integerDigits - significant.size(), '0');
        }
    }
    if (digits == 0) return text;
    std::string decimals(static_cast<std::size_t>(std::min(digits, std::max(-exponent, 0))), '0');
    const std::size_t firstDecimal = static_cast<std::size_t>(std::max(exponent, 0));
    if (firstDecimal < significant.size()) decimals.append(significant, firstDecimal);
    decimals.resize(static_cast<std::size_t>(digits), '0');
    return text.append(separator).append(decimals);
}

}  // namespace

std::string FormatFixed(double value, int precision, int digits, std::string_view separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, SignificantDigitCount);
    digits = std::clamp(digits, 0, 18);
    separator = UsableSeparator(separator);
    const bool negative = std::signbit(value);

    DecimalDigits number = EighteenDigits(std::fabs(value));
    RoundHalfAway(number, std::min(precision, number.exponent + digits));
    if (!number.digits.empty() && number.exponent > precision) {
        return ExponentForm(number, negative, digits, separator);
    }
    return FixedForm(number, negative, digits, separator);
}

}  // namespace calc
