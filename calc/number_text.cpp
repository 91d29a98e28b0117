#include "calc/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A character that already means something in a count text.
bool IsTaken(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ';
}

std::string_view UsableSeparator(std::string_view separator) {
    if (!IsOneUtf8Character(separator)) return DefaultSeparator;
    if (separator.size() == 1 && IsTaken(separator[0])) return DefaultSeparator;
    return separator;
}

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
    // The sign by its bit: the magnitude is never negative, and no flag (-fno-signed-zeros)
    // may lose the sign of -0.
    if (!parts.negative) return value.Value;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value.Value) |
                                 double_format::SignBit);
}

namespace {

constexpr int SignificantDigitCount = 18;
constexpr int MaxDecimals = 18;

// base^0 ... base^(count - 1).
template <std::uint64_t base, std::size_t count>
constexpr std::array<std::uint64_t, count> PowersOf() {
    std::array<std::uint64_t, count> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

constexpr auto PowersOfTen = PowersOf<10, SignificantDigitCount + 1>();

// The powers of five below 2^64.
constexpr int MaxPowerOfFive = 27;
constexpr auto PowersOfFive = PowersOf<5, MaxPowerOfFive + 1>();

// A non-negative value as 0.d1d2...dn x 10^exponent, the digits d1...dn (d1 not zero) as
// the integer `digits` of `count` decimal digits; a count of 0 is zero.
struct TDecimal {
    std::uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
};

// value * 10^scale rounded to an integer, ties to even, for a value of significand *
// 2^binaryExponent whose product lies in [10^17, 10^19); false for a scale beyond the
// powers of five below 2^64.
bool ScaledExactly(std::uint64_t significand, int binaryExponent, int scale,
                   std::uint64_t& rounded) {
    if (scale < 0 || scale > MaxPowerOfFive) return false;
    // value * 10^scale = significand * 5^scale * 2^(scale + binaryExponent), the first two
    // factors below 2^53 * 2^63. In that range the result fits 64 bits and at most 63 bits
    // are shifted out.
    const extended_detail::TWide product =
        extended_detail::MultiplyWide(significand, PowersOfFive[static_cast<std::size_t>(scale)]);
    const int shift = scale + binaryExponent;
    if (shift >= 0) {
        rounded = product.low << shift;
        return true;
    }
    const int dropped = -shift;
    const std::uint64_t quotient = (product.high << (64 - dropped)) | (product.low >> dropped);
    const std::uint64_t rest = product.low & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    rounded = quotient + (rest > half || (rest == half && (quotient & 1) != 0) ? 1 : 0);
    return true;
}

// The first 18 significant digits of significand * 2^binaryExponent, rounded to nearest,
// ties to even, from one 64-by-64-bit product: for values from about 1e-10 to 1e18, which
// hold every result the window shows.
bool EighteenDigitsExactly(std::uint64_t significand, int binaryExponent, TDecimal& decimal) {
    constexpr std::uint64_t lowest = PowersOfTen[SignificantDigitCount - 1];
    constexpr std::uint64_t highest = PowersOfTen[SignificantDigitCount];
    // floor(log10(value)) or one below it: floor(log10(2) * floor(log2(value))), which this
    // product gives for any exponent of a double.
    const int log2 = 63 - std::countl_zero(significand) + binaryExponent;
    int log10 = (log2 * 78913) >> 18;
    std::uint64_t rounded = 0;
    if (!ScaledExactly(significand, binaryExponent, SignificantDigitCount - 1 - log10, rounded)) {
        return false;
    }
    if (rounded > highest) {
        ++log10;
        if (!ScaledExactly(significand, binaryExponent, SignificantDigitCount - 1 - log10,
                           rounded)) {
            return false;
        }
    }
    // Rounded up to 10^18, from just below it or (with log10 one low) from just above: 1 and
    // seventeen zeros either way.
    if (rounded == highest) {
        rounded = lowest;
        ++log10;
    }
    decimal = {rounded, SignificantDigitCount, log10 + 1};
    return true;
}

// The same digits from the C++ library, for any other finite non-zero magnitude: {fmt} where
// the library has no floating-point to_chars (Emscripten's).
TDecimal EighteenDigitsFromLibrary(double magnitude) {
    // "d.<17 digits>e<sign><2 or 3 digits>", correctly rounded and in no locale.
    std::array<char, 32> buffer{};
#ifdef __cpp_lib_to_chars
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, SignificantDigitCount - 1)
                          .ptr;
#else
    const char* end =
        fmt::format_to_n(buffer.data(), buffer.size(), FMT_COMPILE("{:.17e}"), magnitude).out;
#endif
    TDecimal decimal;
    for (int i = 0; i < SignificantDigitCount + 1; ++i) {
        if (i != 1)
            decimal.digits = decimal.digits * 10 + static_cast<std::uint64_t>(buffer[i] - '0');
    }
    decimal.count = SignificantDigitCount;
    const char* exponentSign = buffer.data() + SignificantDigitCount + 2;
    int exponent = 0;
    std::from_chars(exponentSign + 1, end, exponent);
    decimal.exponent = (*exponentSign == '-' ? -exponent : exponent) + 1;
    return decimal;
}

// The first 18 significant digits of a finite magnitude given by its bits, rounded to
// nearest, ties to even on the exact binary value.
TDecimal EighteenDigits(std::uint64_t magnitude) {
    namespace d = double_format;
    if (magnitude == 0) return {};
    const int biasedExponent = static_cast<int>(magnitude >> d::FractionBits);
    const std::uint64_t fraction = magnitude & d::FractionMask;
    const std::uint64_t significand =
        biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << d::FractionBits);
    const int binaryExponent = std::max(biasedExponent, 1) + d::DenormalExponent - 1;
    TDecimal decimal;
    if (EighteenDigitsExactly(significand, binaryExponent, decimal)) return decimal;
    return EighteenDigitsFromLibrary(std::bit_cast<double>(magnitude));
}

void DropTrailingZeros(TDecimal& number) {
    while (number.count > 0 && number.digits % 10 == 0) {
        number.digits /= 10;
        --number.count;
    }
}

// Keeps `kept` digits, adding one unit in the last kept place when the next digit is 5 or
// more: half away from zero on the digits given. Trailing zeros are dropped.
void RoundHalfAway(TDecimal& number, int kept) {
    if (kept < 0) {
        number.count = 0;
        return;
    }
    if (kept < number.count) {
        const std::uint64_t unit = PowersOfTen[static_cast<std::size_t>(number.count - kept)];
        number.digits = (number.digits + unit / 2) / unit;
        number.count = kept;
        // A carry out of the first digit: 10^kept, one digit more.
        if (number.digits == PowersOfTen[static_cast<std::size_t>(kept)]) {
            ++number.count;
            ++number.exponent;
        }
    }
    DropTrailingZeros(number);
}

// Writes a number's text into a buffer that has room for it (TNumberText::Capacity bytes).
class TTextWriter {
public:
    explicit TTextWriter(char* out) : start_(out), position_(out) {}

    void Put(char c) { *position_++ = c; }
    void Put(std::string_view text) {
        for (const char c : text) Put(c);
    }
    void PutZeros(int count) {
        for (; count > 0; --count) Put('0');
    }
    // The `count` lowest decimal digits of `value`, leading zeros included.
    void PutDigits(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            position_[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        position_ += count;
    }
    std::size_t Size() const { return static_cast<std::size_t>(position_ - start_); }

private:
    char* start_;
    char* position_;
};

int DecimalLength(unsigned value) {
    int length = 1;
    for (; value >= 10; value /= 10) ++length;
    return length;
}

void WriteExponentForm(TTextWriter& text, const TDecimal& number, bool negative, int digits,
                       std::string_view separator) {
    if (negative) text.Put('-');
    const std::uint64_t rest = PowersOfTen[static_cast<std::size_t>(number.count - 1)];
    text.PutDigits(number.digits / rest, 1);
    if (number.count > 1) {
        text.Put(separator);
        text.PutDigits(number.digits % rest, number.count - 1);
    }
    text.Put('E');
    const int exponent = number.exponent - 1;
    if (exponent < 0) text.Put('-');
    const auto magnitude = static_cast<unsigned>(std::abs(exponent));
    const int length = DecimalLength(magnitude);
    if (digits <= 4) text.PutZeros(digits - length);
    text.PutDigits(magnitude, length);
}

void WriteFixedForm(TTextWriter& text, const TDecimal& number, bool negative, int digits,
                    std::string_view separator) {
    const int exponent = number.count == 0 ? 0 : number.exponent;
    if (negative && number.count != 0) text.Put('-');
    // The integer part: the first `exponent` digits, zeros past the last one.
    if (exponent <= 0) {
        text.Put('0');
    } else if (exponent >= number.count) {
        text.PutDigits(number.digits, number.count);
        text.PutZeros(exponent - number.count);
    } else {
        text.PutDigits(
            number.digits / PowersOfTen[static_cast<std::size_t>(number.count - exponent)],
            exponent);
    }
    if (digits == 0) return;
    text.Put(separator);
    // The decimals: zeros down to the first digit, the digits after the integer part, zeros.
    const int leadingZeros = std::min(digits, std::max(-exponent, 0));
    text.PutZeros(leadingZeros);
    const int firstDecimal = std::max(exponent, 0);
    const int shown = std::min(number.count - firstDecimal, digits - leadingZeros);
    if (shown > 0) {
        const std::uint64_t below =
            PowersOfTen[static_cast<std::size_t>(number.count - firstDecimal - shown)];
        text.PutDigits(number.digits / below, shown);
    }
    text.PutZeros(digits - leadingZeros - std::max(shown, 0));
}

}  // namespace

TNumberText FormatFixedText(double value, int precision, int digits, std::string_view separator) {
    namespace d = double_format;
    // Read from the bits, so that no compiler flag (-ffinite-math-only) can change what an
    // infinity or a NaN gives.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits & d::SignBit) != 0;
    const std::uint64_t magnitude = bits & ~d::SignBit;
    TNumberText text;
    TTextWriter writer(text.text_.data());
    if (magnitude >= d::InfinityBits) {
        writer.Put(magnitude != d::InfinityBits ? "NAN" : negative ? "-INF" : "INF");
        text.size_ = writer.Size();
        return text;
    }
    precision = std::clamp(precision, 1, SignificantDigitCount);
    digits = std::clamp(digits, 0, MaxDecimals);
    separator = UsableSeparator(separator);

    TDecimal number = EighteenDigits(magnitude);
    RoundHalfAway(number, std::min(precision, number.exponent + digits));
    if (number.count != 0 && number.exponent > precision) {
        WriteExponentForm(writer, number, negative, digits, separator);
    } else {
        WriteFixedForm(writer, number, negative, digits, separator);
    }
    text.size_ = writer.Size();
    return text;
}

std::string FormatFixed(double value, int precision, int digits, std::string_view separator) {
    return std::string(FormatFixedText(value, precision, digits, separator).View());
}

}  // namespace calc
